/*
 * Opens the sound output through SDL and SDL_mixer, decodes files into its format and hands out
 * mixer channels. OpenOutput has to succeed before channels can be acquired, and Decode needs the
 * format that OpenMixer recorded. A caller acquires a channel, starts a sound on it and releases
 * it; used_ records which channels are taken, whether or not they are sounding. The table of mixer
 * functions is shared by the whole process and outlives any one device, which is why FreeSound can
 * be static.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/Log.h"

namespace platform {

namespace {
constexpr int kInitialChannels = 32;
// Channels double on demand from the initial count: 32, 64, 128, then 256.
constexpr int kMaxChannels = 256;
constexpr int kFrequency = 44100;
// At 44100 Hz, 1024 frames are about 23 ms of sound per buffer.
constexpr int kOutputBufferFrames = 1024;

// SDL_mixer is opened when an output is first opened, not linked: the distribution's build
// brings in every decoder it supports (MIDI synthesis with its sound servers, MP3, FLAC,
// trackers...) at load time, which costs a start that plays nothing, and headless never needs it.
struct Mixer {
// Declares a pointer with the name and exact type of the library's function. decltype does not
// evaluate its operand, so this creates no link dependency. VM_MIX is redefined later to run the
// same list for filling the pointers.
#define VM_MIX(name) decltype(&::name) name = nullptr;
#define VM_MIX_ALL                                                                                      \
    VM_MIX(Mix_Init) VM_MIX(Mix_Quit) VM_MIX(Mix_OpenAudio) VM_MIX(Mix_CloseAudio) VM_MIX(Mix_QuerySpec) \
    VM_MIX(Mix_AllocateChannels) VM_MIX(Mix_HaltChannel) VM_MIX(Mix_LoadWAV_RW) VM_MIX(Mix_FreeChunk)    \
    VM_MIX(Mix_Volume) VM_MIX(Mix_PlayChannelTimed) VM_MIX(Mix_Pause) VM_MIX(Mix_Resume)                \
    VM_MIX(Mix_Playing) VM_MIX(Mix_Paused)
    VM_MIX_ALL
#undef VM_MIX
    bool loaded = false;
};

Mixer& mixer() {
    static Mixer m;
    return m;
}

// Null with `error` set when the library or one of its functions is missing.
#ifdef __EMSCRIPTEN__
// The browser build links the mixer in: a page has no libraries to open.
const Mixer* LoadMixer(std::string&) {
    Mixer& m = mixer();
#define VM_MIX(name) m.name = &::name;
    VM_MIX_ALL
#undef VM_MIX
    m.loaded = true;
    return &m;
}
#else
const Mixer* LoadMixer(std::string& error) {
    Mixer& m = mixer();
    if (m.loaded) return &m;
    // Kept for the life of the process and never closed, since the table points into it. After a
    // failed open it stays null, so the next call tries again.
    static void* library = nullptr;
    if (!library) {
        // RTLD_NOW resolves the library's symbols at once, so an unresolved one fails here and not
        // in the middle of playback.
        for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!library) {
        const char* why = dlerror();
        error = std::string("SDL_mixer cannot be loaded: ") + (why ? why : "not found");
        return nullptr;
    }
// The return leaves LoadMixer itself at the first missing function. loaded is set only after the
// whole list, so a partly filled table is never taken as ready.
#define VM_MIX(name)                                                          \
    m.name = reinterpret_cast<decltype(m.name)>(dlsym(library, #name));      \
    if (!m.name) {                                                            \
        error = "SDL_mixer has no " #name;                                    \
        return nullptr;                                                       \
    }
    VM_MIX_ALL
#undef VM_MIX
    m.loaded = true;
    return &m;
}
#endif

#ifdef __EMSCRIPTEN__
void RouteSoundLibraryMessages() {}
#else
// ALSA prints its complaints to stderr (a machine without a sound card gets a dozen lines at
// every start). They go to the log file instead: the failure that matters is reported by the
// audio system when the output does not open.
extern "C" void SoundLibraryMessage(const char* file, int line, const char* function, int err, const char* format,
                                    ...) {
    // Longer messages are cut to 511 characters and the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    std::string entry = std::string("ALSA: ") + text;
    if (file) entry += std::string(" (") + file + ":" + std::to_string(line) + (function ? std::string(" ") + function : "") + ")";
    if (err) entry += " [error " + std::to_string(err) + "]";
    Log::Info(entry);
}

void RouteSoundLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The same library SDL opens later; it stays loaded, so the handler stays in place.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&SoundLibraryMessage);
    });
}
#endif
}  // namespace

bool AudioDevice::OpenMixer(int bufferFrames, std::string& error) {
    const Mixer* mix = LoadMixer(error);
    if (!mix) return false;
    mix->Mix_Init(MIX_INIT_OGG);
    if (mixer().Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        // Copied before Mix_Quit, as later library calls may replace SDL's error text.
        error = Mix_GetError();
        mixer().Mix_Quit();
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The output may open with another format than the one requested, so the actual one is read
    // back.
    mixer().Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    // For 16-bit stereo this is 16 / 8 * 2 = 4 bytes per frame.
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    // Decode divides by both values, so neither may be zero.
    if (frequency_ <= 0 || bytesPerFrame_ <= 0) {
        error = "the output reports no usable format";
        mixer().Mix_CloseAudio();
        mixer().Mix_Quit();
        return false;
    }
    mixer().Mix_AllocateChannels(kInitialChannels);
    // used_ has one entry per mixer channel, indexed by channel number; AcquireChannel keeps the
    // two in step as they grow.
    used_.assign(kInitialChannels, false);
    open_ = true;
    return true;
}

bool AudioDevice::OpenOutput(std::string& error) {
    Close();
    // Before SDL touches the sound system, so that messages from opening it already go to the log.
    RouteSoundLibraryMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (!OpenMixer(kOutputBufferFrames, error)) {
        // Undone here because Close does nothing until OpenMixer has succeeded.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output_ = true;
    return true;
}

// Frees the data SDL keeps per thread, such as its error text. SDL does this itself only for
// threads it created, and the loader's worker is a std::thread.
void AudioDevice::ReleaseThreadState() { SDL_TLSCleanup(); }

void AudioDevice::Close() {
    if (!open_) return;
    // Channel -1 means all of them, so nothing is playing when the mixer closes.
    mixer().Mix_HaltChannel(-1);
    mixer().Mix_CloseAudio();
    mixer().Mix_Quit();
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
    // The 1 makes the mixer close rw, on failure as well. The chunk has its own samples, so bytes
    // need only last for this call.
    Mix_Chunk* chunk = rw ? mixer().Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        const char* why = Mix_GetError();
        out.error = why && *why ? why : "not a sound file";
        return out;
    }
    out.sound = chunk;
    // The mixer converts samples to the output format on loading, so alen counts output bytes.
    // With 4 bytes per frame at 44100 Hz, 176400 bytes are 44100 frames, or 1 second.
    out.seconds = static_cast<double>(chunk->alen / static_cast<Uint32>(bytesPerFrame_)) / frequency_;
    return out;
}

void AudioDevice::FreeSound(void* sound) {
    // A sound can only come from a loaded mixer; without one the function pointer would be null.
    if (sound && mixer().loaded) mixer().Mix_FreeChunk(static_cast<Mix_Chunk*>(sound));
}

// Gives the lowest free channel, or -1 when there is no output or no more can be had. The channel
// stays taken after its sound ends, until ReleaseChannel.
int AudioDevice::AcquireChannel() {
    if (!output_) return -1;
    auto it = std::find(used_.begin(), used_.end(), false);
    if (it == used_.end()) {
        int count = static_cast<int>(used_.size());
        if (count >= kMaxChannels) return -1;
        int grown = std::min(count * 2, kMaxChannels);
        if (mixer().Mix_AllocateChannels(grown) != grown) return -1;
        used_.resize(static_cast<size_t>(grown), false);
        // Found afresh because resize may invalidate the iterator. With all 32 taken, the list
        // grows to 64 and channel 32 is given.
        it = used_.begin() + count;
    }
    *it = true;
    return static_cast<int>(it - used_.begin());
}

void AudioDevice::ReleaseChannel(int channel) {
    if (!output_ || channel < 0 || channel >= channelCount()) return;
    // Stopped before it is marked free, so the next owner does not inherit a playing sound.
    mixer().Mix_HaltChannel(channel);
    used_[static_cast<size_t>(channel)] = false;
}

void AudioDevice::Start(int channel, void* sound, bool loop, int volume) {
    if (!output_ || channel < 0 || !sound) return;
    // The volume first, so the start does not blip at the channel's previous volume.
    mixer().Mix_Volume(channel, volume);
    // A loop count of -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    mixer().Mix_PlayChannelTimed(channel, static_cast<Mix_Chunk*>(sound), loop ? -1 : 0, -1);
}

void AudioDevice::SetVolume(int channel, int volume) {
    // The channel test matters here and in Pause and Resume: SDL_mixer takes -1 as every channel,
    // so a failed AcquireChannel would otherwise affect all sounds.
    if (output_ && channel >= 0) mixer().Mix_Volume(channel, volume);
}

void AudioDevice::Pause(int channel) {
    if (output_ && channel >= 0) mixer().Mix_Pause(channel);
}

void AudioDevice::Resume(int channel) {
    if (output_ && channel >= 0) mixer().Mix_Resume(channel);
}

bool AudioDevice::IsPlaying(int channel) const {
    // SDL_mixer counts a paused channel as playing, so this stays true during a pause; IsPaused
    // tells the two apart.
    return output_ && channel >= 0 && channel < channelCount() && mixer().Mix_Playing(channel) != 0;
}

bool AudioDevice::IsPaused(int channel) const {
    return output_ && channel >= 0 && channel < channelCount() && mixer().Mix_Paused(channel) != 0;
}

int AudioDevice::Volume(int channel) const {
    if (!output_ || channel < 0 || channel >= channelCount()) return 0;
    // A volume of -1 asks for the current value without changing it.
    return mixer().Mix_Volume(channel, -1);
}

int AudioDevice::ToDeviceVolume(float volume) {
    // Written as a negation so that NaN also gives 0; volume <= 0 would let it through to the
    // rounding.
    if (!(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * kMaxVolume));
}

}  // namespace platform
