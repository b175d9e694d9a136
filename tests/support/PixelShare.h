#pragma once
#include <cstdlib>

#include "platform/render/PixelImage.h"

// Colour tests for the picture tests of whole screens.
namespace pixels {

// Every channel within `tolerance` of (r, g, b).
inline bool Near(platform::PixelImage::RGB p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// The share of every other pixel of [x0, x1) x [y0, y1) that passes `test`.
template <typename Test>
double Share(const platform::PixelImage& img, int x0, int y0, int x1, int y1, Test test) {
    int passed = 0, total = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            ++total;
            if (test(img.At(x, y))) ++passed;
        }
    return total ? static_cast<double>(passed) / total : 0;
}

}  // namespace pixels
