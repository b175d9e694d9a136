#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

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

// When a device-mode system opens its sound output.
enum class AudioOutputOpening {
    Now,              // in the constructor
    // On a thread started at the end of the first frame, so that frame is not held up by loading
    // the mixer and opening the device; until the output is in, the system plays headless and
    // sources that are playing join the device in the frame after it opens.
    AfterFirstFrame,
    // Only when WaitForOutput asks for it (a browser lets a page make sound only once the player
    // has tapped it); until then the system plays headless, as above.
    WhenAsked,
};

// The audio of one engine: the mixer, the clip loader, and the frame hooks that advance every
// source and mirror them onto the device. Create it after the engine and destroy it before;
// one exists at a time.
//
// In each frame:
//   input phase (PollInput): a deferred output that has finished opening is taken in, finished
//     asynchronous loads complete, then every active source
//     advances by the frame's real time (clips end, loop, delayed starts begin);
//   end of frame (EndOfFrame): with a device, channels are started, paused, resumed and given
//     their volumes (source volume x group gain) from the state the frame left behind; the
//     first frame's end starts a deferred opening.
class AudioSystem : public IFrameHooks {
public:
    // Device mode falls back to headless, with one warning, when no output can be opened.
    explicit AudioSystem(AudioMode requested, AudioOutputOpening opening = AudioOutputOpening::Now);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* CurrentOrNull();
    static AudioSystem& Current();  // asserts that one exists

    // Device once the output is open; Headless before that and when it never opens.
    AudioMode mode() const { return mode_; }
    // A deferred output that has not been opened, or whose opening has not been taken in yet.
    bool outputPending() const { return openState_ != OpenState::Settled; }
    // Opens a pending output at once, or waits for the opening under way, and takes it in;
    // true when the output is open (tests, and callers that need the device now).
    bool WaitForOutput();
    // While the application is paused (minimised, in the background) nothing is heard and no
    // source moves on; each goes on from where it was when the application comes back.
    bool paused() const;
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
    enum class OpenState { Waiting, Opening, Settled };
    struct Opening {
        std::unique_ptr<AudioDevice> device;
        std::string error;
        bool opened = false;
        std::atomic<bool> done{false};  // written last by the opening thread (or the opening)
    };

    void StartOpening();
    void TakeOpened();  // main thread, once the opening thread is done
    void Mirror(AudioSource& source);

    AudioMode mode_ = AudioMode::Headless;
    Engine* engine_ = nullptr;
    AudioMixer mixer_;
    // Open in device mode only. Touched by the main thread only once the opening is taken in.
    std::unique_ptr<AudioDevice> output_;
    OpenState openState_ = OpenState::Settled;
    AudioOutputOpening openWhen_ = AudioOutputOpening::Now;
    std::unique_ptr<Opening> opening_;
    std::thread opener_;
    std::unique_ptr<AudioClipLoader> clips_;
};

}  // namespace platform
