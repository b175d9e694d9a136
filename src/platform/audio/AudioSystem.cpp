#include "platform/audio/AudioSystem.h"

#include <cassert>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
AudioSystem* g_current = nullptr;
}

AudioSystem* AudioSystem::CurrentOrNull() { return g_current; }

AudioSystem& AudioSystem::Current() {
    assert(g_current && "AudioSystem::Current: create an AudioSystem first");
    return *g_current;
}

AudioSystem::AudioSystem(AudioMode requested) {
    assert(!g_current && "AudioSystem: only one may exist at a time");
    std::string error;
    if (requested == AudioMode::Device) {
        if (output_.OpenOutput(error)) mode_ = AudioMode::Device;
        else Log::Warning("Audio: no sound output (" + error + "), playing silently");
    }
    // Headless, nothing is decoded: clips only need their lengths.
    clips_ = std::make_unique<AudioClipLoader>(output_.hasOutput() ? &output_ : nullptr);
    g_current = this;
    engine_ = Engine::CurrentOrNull();
    if (engine_) engine_->AddHooks(this);
}

AudioSystem::~AudioSystem() {
    if (engine_) engine_->RemoveHooks(this);
    for (AudioSource* source : AudioSource::All()) {
        AudioSource::Silence(source->main_);
        for (auto& v : source->oneShots_) AudioSource::Silence(v);
    }
    clips_.reset();  // the decode worker stops before the output closes
    output_.Close();
    g_current = nullptr;
}

void AudioSystem::PollInput() {
    clips_->Pump();
    float seconds = engine_ ? engine_->unscaledDeltaTime() : 0.0f;
    for (AudioSource* source : AudioSource::All())
        if (source->isActiveAndEnabled()) source->Advance(seconds);
}

void AudioSystem::EndOfFrame() {
    if (!output_.hasOutput()) return;
    for (AudioSource* source : AudioSource::All()) Mirror(*source);
}

void AudioSystem::ReleaseChannel(int channel) { output_.ReleaseChannel(channel); }

void AudioSystem::Mirror(AudioSource& source) {
    const bool audible = source.isActiveAndEnabled() && !source.paused_;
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
            if (v.channel < 0) v.channel = output_.AcquireChannel();
            // With every channel taken the voice stays silent rather than steal one.
            if (v.channel >= 0) output_.Start(v.channel, sound, loop, deviceVolume);
            v.mirroredGeneration = v.generation;
            v.mirroredVolume = deviceVolume;
            v.mirroredPaused = false;
            return;
        }
        if (v.channel < 0) return;
        if (!audible) {
            if (!v.mirroredPaused) output_.Pause(v.channel);
            v.mirroredPaused = true;
            return;
        }
        if (v.mirroredPaused) {
            output_.Resume(v.channel);
            v.mirroredPaused = false;
        }
        // Looping switched on after the start: the device's one pass ended, go round again.
        if (loop && !output_.IsPlaying(v.channel)) {
            output_.Start(v.channel, sound, true, deviceVolume);
            v.mirroredVolume = deviceVolume;
        }
        if (deviceVolume != v.mirroredVolume) {
            output_.SetVolume(v.channel, deviceVolume);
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
    if (state.channel < 0) return state;
    state.playing = output_.IsPlaying(state.channel);
    state.paused = output_.IsPaused(state.channel);
    state.volume = output_.Volume(state.channel);
    return state;
}

}  // namespace platform
