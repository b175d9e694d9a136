#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AudioClipRequest;
class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A decoded sound, shared by every source that plays it. Clips come from the loader of the
// current AudioSystem, which caches them by file until nothing else references them.
class AudioClip {
public:
    // `deviceSound` is the decoded sound owned by the clip (device mode), or null.
    AudioClip(std::string name, float length, void* deviceSound = nullptr);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without its extension ("Theme" for "Audio/Theme.ogg").
    const std::string& name() const { return name_; }
    // Seconds, from the decoded samples.
    float length() const { return length_; }
    // The device's copy of the samples; null headless (the clip then only keeps its length).
    void* deviceSound() const { return deviceSound_; }

    // A clip that plays silence for `length` seconds.
    static AudioClipPtr CreateSilent(std::string name, float length);

    // Through the current AudioSystem's loader (see AudioClipLoader). Without an audio system
    // they report an error and give nothing.
    static AudioClipPtr Load(std::string_view path);
    static std::shared_ptr<AudioClipRequest> LoadAsync(std::string_view path);
    static int UnloadUnused();

private:
    std::string name_;
    float length_;
    void* deviceSound_;
};

}  // namespace platform
