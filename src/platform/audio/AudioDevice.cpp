#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kFrequency = 44100;
constexpr int kOutputBufferFrames = 1024;
// The dummy output only wakes to mix silence: a longer buffer keeps it idler (and closing
// waits about two buffers).
constexpr int kDecoderBufferFrames = 2048;
}  // namespace

bool AudioDevice::OpenMixer(int bufferFrames, std::string& error) {
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frequency_ <= 0 || bytesPerFrame_ <= 0) {
        error = "the output reports no usable format";
        Mix_CloseAudio();
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(kInitialChannels);
    used_.assign(kInitialChannels, false);
    open_ = true;
    return true;
}

AudioDevice& AudioDevice::SharedDecoder() {
    static AudioDevice decoder;
    return decoder;
}

const AudioDevice* AudioDevice::EnsureSharedDecoder(std::string& error) {
    AudioDevice& decoder = SharedDecoder();
    if (!decoder.isOpen() && !decoder.OpenDecoder(error)) return nullptr;
    return &decoder;
}

bool AudioDevice::OpenOutput(std::string& error) {
    Close();
    if (this != &SharedDecoder()) SharedDecoder().Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (!OpenMixer(kOutputBufferFrames, error)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output_ = true;
    return true;
}

bool AudioDevice::OpenDecoder(std::string& error) {
    Close();
    // The hint wins over the environment, so a configured sound driver is never touched.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
        error = SDL_GetError();
        return false;
    }
    // Someone else may have started audio on a real driver already.
    const char* driver = SDL_GetCurrentAudioDriver();
    if ((!driver || std::strcmp(driver, "dummy") != 0) && SDL_AudioInit("dummy") != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (!OpenMixer(kDecoderBufferFrames, error)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void AudioDevice::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = output_ = false;
    used_.clear();
}

AudioDevice::Decoded AudioDevice::Decode(const std::string& bytes) const {
    Decoded out;
    if (!open_) {
        out.error = "audio is not open";
        return out;
    }
    if (bytes.empty()) {
        out.error = "empty file";
        return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        const char* why = Mix_GetError();
        out.error = why && *why ? why : "not a sound file";
        return out;
    }
    out.sound = chunk;
    out.seconds = static_cast<double>(chunk->alen / static_cast<Uint32>(bytesPerFrame_)) / frequency_;
    return out;
}

void AudioDevice::FreeSound(void* sound) {
    if (sound) Mix_FreeChunk(static_cast<Mix_Chunk*>(sound));
}

int AudioDevice::AcquireChannel() {
    if (!output_) return -1;
    auto it = std::find(used_.begin(), used_.end(), false);
    if (it == used_.end()) {
        int count = static_cast<int>(used_.size());
        if (count >= kMaxChannels) return -1;
        int grown = std::min(count * 2, kMaxChannels);
        if (Mix_AllocateChannels(grown) != grown) return -1;
        used_.resize(static_cast<size_t>(grown), false);
        it = used_.begin() + count;
    }
    *it = true;
    return static_cast<int>(it - used_.begin());
}

void AudioDevice::ReleaseChannel(int channel) {
    if (!output_ || channel < 0 || channel >= channelCount()) return;
    Mix_HaltChannel(channel);
    used_[static_cast<size_t>(channel)] = false;
}

void AudioDevice::Start(int channel, void* sound, bool loop, int volume) {
    if (!output_ || channel < 0 || !sound) return;
    // The volume first, so the start does not blip at the channel's previous volume.
    Mix_Volume(channel, volume);
    Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(sound), loop ? -1 : 0);
}

void AudioDevice::SetVolume(int channel, int volume) {
    if (output_ && channel >= 0) Mix_Volume(channel, volume);
}

void AudioDevice::Pause(int channel) {
    if (output_ && channel >= 0) Mix_Pause(channel);
}

void AudioDevice::Resume(int channel) {
    if (output_ && channel >= 0) Mix_Resume(channel);
}

bool AudioDevice::IsPlaying(int channel) const {
    return output_ && channel >= 0 && channel < channelCount() && Mix_Playing(channel) != 0;
}

bool AudioDevice::IsPaused(int channel) const {
    return output_ && channel >= 0 && channel < channelCount() && Mix_Paused(channel) != 0;
}

int AudioDevice::Volume(int channel) const {
    if (!output_ || channel < 0 || channel >= channelCount()) return 0;
    return Mix_Volume(channel, -1);
}

int AudioDevice::ToDeviceVolume(float volume) {
    if (!(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * kMaxVolume));
}

}  // namespace platform
