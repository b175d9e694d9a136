#pragma once
#include <memory>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioSource;

enum class AudioMode {
    Device,    // plays through the sound output
    Headless,  // no output: sources keep the same state, clips only read their lengths
};

// The audio of one engine: the mixer, the clip loader, and the frame hooks that advance every
// source and mirror them onto the device. Create it after the engine and destroy it before;
// one exists at a time.
//
// In each frame:
//   input phase (PollInput): finished asynchronous loads complete, then every active source
//     advances by the frame's real time (clips end, loop, delayed starts begin);
//   end of frame (EndOfFrame): with a device, channels are started, paused, resumed and given
//     their volumes (source volume x group gain) from the state the frame left behind.
class AudioSystem : public IFrameHooks {
public:
    // Device mode falls back to headless, with one warning, when no output can be opened.
    explicit AudioSystem(AudioMode requested);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* CurrentOrNull();
    static AudioSystem& Current();  // asserts that one exists

    AudioMode mode() const { return mode_; }
    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }
    AudioClipLoader& clips() { return *clips_; }

    void PollInput() override;
    void EndOfFrame() override;

    // What the device plays for a source's main clip (device mode), for checks and debugging.
    struct ChannelState {
        int channel = -1;  // -1: none
        bool playing = false;
        bool paused = false;
        int volume = 0;    // 0..AudioDevice::kMaxVolume
    };
    ChannelState MainChannel(const AudioSource& source) const;

    // Halts a channel a source stopped using (sources call it when a voice ends).
    void ReleaseChannel(int channel);

private:
    void Mirror(AudioSource& source);

    AudioMode mode_ = AudioMode::Headless;
    Engine* engine_ = nullptr;
    AudioMixer mixer_;
    AudioDevice output_;  // open in device mode only
    std::unique_ptr<AudioClipLoader> clips_;
};

}  // namespace platform
