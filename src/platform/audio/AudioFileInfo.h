#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// What a sound file's headers tell without decoding it: enough to play it for its length
// headless, and to refuse files that are not sounds before anything tries to decode them.
struct AudioFileInfo {
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    std::string error;  // set when the file is not a readable OGG (Vorbis or Opus) or WAV

    bool ok() const { return error.empty(); }

    // Reads the start of the file and, for OGG, its last page; never the whole file.
    static AudioFileInfo Read(const std::filesystem::path& file);
    // The same from bytes already in memory: `head` from offset 0, `tail` the file's last
    // bytes (the whole file may be both), `size` the file's size.
    static AudioFileInfo Parse(std::string_view head, std::string_view tail, uint64_t size);
};

}  // namespace platform
