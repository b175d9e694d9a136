#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// An RGB picture read from the screen (rows top to bottom, 3 bytes a pixel).
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return width <= 0 || height <= 0; }
    // 0..255 channels; black outside the picture.
    struct RGB { uint8_t r = 0, g = 0, b = 0; };
    RGB At(int x, int y) const;

    // PNG bytes (empty on failure).
    std::vector<uint8_t> EncodeToPNG() const;
    // Writes a PNG file, whole or not at all; false, with an error logged, on failure.
    bool SavePNG(const std::filesystem::path& file) const;
    // Reads a PNG (or any picture) file into RGB; empty on failure.
    static PixelImage LoadFile(const std::filesystem::path& file);
};

}  // namespace platform
