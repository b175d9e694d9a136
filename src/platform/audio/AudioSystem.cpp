#include "platform/audio/AudioSystem.h"

#include <cassert>
#include <system_error>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/audio/AudioSource.h"
#include "platform/core/Compat.h"
#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"

namespace platform {

namespace {
struct CurrentAudio {
    AudioSystem* system = nullptr;
};
}  // namespace

AudioSystem* AudioSystem::CurrentOrNull() {
    auto* current = RuntimeContext::StateIfAny<CurrentAudio>();
    return current ? current->system : nullptr;
}

#ifdef __EMSCRIPTEN__
// The page calls this from its handler of the player's first tap, click or key: a browser starts
// sound made in such a handler, and some start no other.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_audio_gesture() {
    if (AudioSystem* audio = AudioSystem::CurrentOrNull()) audio->WaitForOutput();
}
#endif

AudioSystem& AudioSystem::Current() {
    AudioSystem* system = CurrentOrNull();
    assert(system && "AudioSystem::Current: create an AudioSystem first");
    return *system;
}

AudioSystem::AudioSystem(AudioMode requested, AudioOutputOpening opening) {
    CurrentAudio& current = RuntimeContext::State<CurrentAudio>();
    assert(!current.system && "AudioSystem: only one may exist at a time in a runtime context");
    // Headless, nothing is decoded: clips only need their lengths. The loader gets the output
    // when it opens.
    clips_ = std::make_unique<AudioClipLoader>(nullptr);
    current.system = this;
    engine_ = Engine::CurrentOrNull();
    if (engine_) engine_->AddHooks(this);
    if (requested == AudioMode::Device) {
        openState_ = OpenState::Waiting;
        openWhen_ = opening;
        if (opening == AudioOutputOpening::Now) WaitForOutput();
    }
}

AudioSystem::~AudioSystem() {
    if (engine_) engine_->RemoveHooks(this);
    for (AudioSource* source : AudioSource::All()) {
        AudioSource::Silence(source->main_);
        for (auto& v : source->oneShots_) AudioSource::Silence(v);
    }
    clips_.reset();  // the decode worker stops before the output closes
    if (opener_.joinable()) opener_.join();
    opening_.reset();  // an output that opened too late to be used closes here
    output_.reset();
    if (auto* current = RuntimeContext::StateIfAny<CurrentAudio>(); current && current->system == this)
        current->system = nullptr;
}

void AudioSystem::StartOpening() {
    if (openState_ != OpenState::Waiting) return;
    openState_ = OpenState::Opening;
    opening_ = std::make_unique<Opening>();
    opening_->device = std::make_unique<AudioDevice>();
    Opening* o = opening_.get();
    if constexpr (!compat::kThreads) {
        o->opened = o->device->OpenOutput(o->error);
        o->done.store(true, std::memory_order_release);
        return;
    }
    try {
        opener_ = std::thread([o] {
            o->opened = o->device->OpenOutput(o->error);
            AudioDevice::ReleaseThreadState();
            o->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        opening_.reset();
        openState_ = OpenState::Settled;
        Log::Warning(std::string("Audio: no sound output (no thread to open it: ") + e.what() + "), playing silently");
    }
}

void AudioSystem::TakeOpened() {
    if (opener_.joinable()) opener_.join();
    std::unique_ptr<Opening> o = std::move(opening_);
    openState_ = OpenState::Settled;
    if (!o->opened) {
        Log::Warning("Audio: no sound output (" + o->error + "), playing silently");
        return;
    }
    // The joined thread leaves the device to the main thread.
    output_ = std::move(o->device);
    mode_ = AudioMode::Device;
    clips_->SetOutput(output_.get());
}

bool AudioSystem::WaitForOutput() {
    StartOpening();
    if (openState_ == OpenState::Opening) TakeOpened();
    return mode_ == AudioMode::Device;
}

void AudioSystem::PollInput() {
    if (openState_ == OpenState::Opening && opening_->done.load(std::memory_order_acquire)) TakeOpened();
    clips_->Pump();
    // In the background every source holds its place, as the device holds its channels.
    if (paused()) return;
    float seconds = engine_ ? engine_->unscaledDeltaTime() : 0.0f;
    for (AudioSource* source : AudioSource::All())
        if (source->isActiveAndEnabled()) source->Advance(seconds);
}

void AudioSystem::EndOfFrame() {
    // The frame has been drawn and shown: the output may take its time now.
    if (openWhen_ == AudioOutputOpening::AfterFirstFrame) StartOpening();
    if (!output_) return;
    for (AudioSource* source : AudioSource::All()) Mirror(*source);
}

bool AudioSystem::paused() const { return engine_ && engine_->applicationPaused(); }

void AudioSystem::ReleaseChannel(int channel) {
    if (output_) output_->ReleaseChannel(channel);
}

void AudioSystem::Mirror(AudioSource& source) {
    const bool audible = source.isActiveAndEnabled() && !source.paused_ && !paused();
    const float volume = source.effectiveVolume();
    auto mirror = [&](AudioSource::Voice& v, float voiceVolume, bool loop) {
        void* sound = v.clip ? v.clip->deviceSound() : nullptr;
        if (!sound) {
            // The first play decodes the samples; the voice starts in the frame they arrive.
            if (v.clip && audible) clips_->RequestSound(v.clip);
            AudioSource::Silence(v);
            return;
        }
        const int deviceVolume = AudioDevice::ToDeviceVolume(voiceVolume);
        if (v.mirroredGeneration != v.generation) {
            if (!audible) {
                // A restart that waits for the source to be heard again.
                if (v.channel >= 0) AudioSource::Silence(v);
                return;
            }
            if (v.channel < 0) v.channel = output_->AcquireChannel();
            // With every channel taken the voice stays silent rather than steal one.
            if (v.channel >= 0) output_->Start(v.channel, sound, loop, deviceVolume);
            v.mirroredGeneration = v.generation;
            v.mirroredVolume = deviceVolume;
            v.mirroredPaused = false;
            return;
        }
        if (v.channel < 0) return;
        if (!audible) {
            if (!v.mirroredPaused) output_->Pause(v.channel);
            v.mirroredPaused = true;
            return;
        }
        if (v.mirroredPaused) {
            output_->Resume(v.channel);
            v.mirroredPaused = false;
        }
        // Looping switched on after the start: the device's one pass ended, go round again.
        if (loop && !output_->IsPlaying(v.channel)) {
            output_->Start(v.channel, sound, true, deviceVolume);
            v.mirroredVolume = deviceVolume;
        }
        if (deviceVolume != v.mirroredVolume) {
            output_->SetVolume(v.channel, deviceVolume);
            v.mirroredVolume = deviceVolume;
        }
    };

    if (source.state_ == AudioSource::State::Playing) mirror(source.main_, volume, source.loop_);
    else if (source.main_.channel >= 0) AudioSource::Silence(source.main_);
    for (auto& v : source.oneShots_) mirror(v, volume * v.volumeScale, false);
}

AudioSystem::ChannelState AudioSystem::MainChannel(const AudioSource& source) const {
    ChannelState state;
    state.channel = source.main_.channel;
    if (state.channel < 0 || !output_) return state;
    state.playing = output_->IsPlaying(state.channel);
    state.paused = output_->IsPaused(state.channel);
    state.volume = output_->Volume(state.channel);
    return state;
}

}  // namespace platform
