#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AudioClipRequest;
class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A sound, shared by every source that plays it. Clips come from the loader of the current
// AudioSystem, which caches them by file until nothing else references them. A loaded clip
// knows its length from the file's headers; its samples are decoded only when a sound output
// first plays it, so headless nothing is ever decoded.
class AudioClip {
public:
    // `deviceSound` is a decoded sound owned by the clip (device mode), or null.
    AudioClip(std::string name, float length, void* deviceSound = nullptr);
    // A clip of `file`, decoded on demand.
    AudioClip(std::string name, float length, std::filesystem::path file);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without its extension ("Theme" for "Audio/Theme.ogg").
    const std::string& name() const { return name_; }
    // Seconds, from the file's headers.
    float length() const { return length_; }
    // The file the samples come from; empty for silent and ready-made clips.
    const std::filesystem::path& file() const { return file_; }

    // The device's copy of the samples: null headless, and until the output's first play of
    // the clip has been decoded.
    void* deviceSound() const { return deviceSound_; }
    enum class Decoding { NotNeeded, NotStarted, Pending, Done, Failed };
    Decoding decoding() const { return decoding_; }

    // A clip that plays silence for `length` seconds.
    static AudioClipPtr CreateSilent(std::string name, float length);

    // Through the current AudioSystem's loader (see AudioClipLoader). Without an audio system
    // they report an error and give nothing.
    static AudioClipPtr Load(std::string_view path);
    static std::shared_ptr<AudioClipRequest> LoadAsync(std::string_view path);
    static int UnloadUnused();

private:
    friend class AudioClipLoader;
    std::string name_;
    float length_;
    std::filesystem::path file_;
    void* deviceSound_ = nullptr;
    Decoding decoding_ = Decoding::NotNeeded;
};

}  // namespace platform
