#pragma once
#include <string>
#include <vector>

namespace platform {

// The SDL_mixer side of audio: opening the sound output, decoding clips for it, and the
// channels that mirror the sources' state. SDL_mixer has one output per process, so at most
// one device is open at a time. Main thread only, except Decode.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False, with `error` set and nothing left open, when no output can be opened.
    bool OpenOutput(std::string& error);
    void Close();
    bool isOpen() const { return open_; }
    bool hasOutput() const { return output_; }

    struct Decoded {
        void* sound = nullptr;  // owned by the receiver (FreeSound)
        double seconds = 0;
        std::string error;      // set when decoding failed
    };
    // Decodes a whole OGG or WAV file held in memory. Safe on a worker thread while open.
    Decoded Decode(const std::string& bytes) const;
    static void FreeSound(void* sound);
    // Frees what SDL keeps for the calling thread (its error text and other per-thread state);
    // a thread of ours that called into SDL calls it just before it ends.
    static void ReleaseThreadState();

    // Channels (output only). Acquire gives -1 when every channel is taken and no more can be
    // allocated; Release halts the channel and frees it.
    int AcquireChannel();
    void ReleaseChannel(int channel);
    void Start(int channel, void* sound, bool loop, int volume);
    void SetVolume(int channel, int volume);  // 0..kMaxVolume
    void Pause(int channel);
    void Resume(int channel);
    bool IsPlaying(int channel) const;        // true while paused too
    bool IsPaused(int channel) const;
    int Volume(int channel) const;
    int channelCount() const { return static_cast<int>(used_.size()); }

    static constexpr int kMaxVolume = 128;
    static int ToDeviceVolume(float volume);  // 0..1 (clamped) to 0..kMaxVolume

private:
    bool OpenMixer(int bufferFrames, std::string& error);

    bool open_ = false;
    bool output_ = false;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    std::vector<bool> used_;
};

}  // namespace platform
