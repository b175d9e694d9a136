/*
 * Runs playback as plain state: Play and its siblings only set clips, positions and generation
 * numbers, and Advance moves them on with time. AudioSystem finds the sources through All, calls
 * Advance, and compares each voice's generation with the mirrored one to decide when a channel
 * must start. Ending a voice goes through Silence first, because dropping it with its channel
 * number would leave that channel taken.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"

namespace platform {

namespace {
struct SourceRegistry {
    std::vector<AudioSource*> sources;
};
}  // namespace

std::vector<AudioSource*>& AudioSource::All() { return RuntimeContext::State<SourceRegistry>().sources; }

AudioSource::AudioSource() { All().push_back(this); }

AudioSource::~AudioSource() {
    // Channels are halted before the clips they play are let go.
    Silence(main_);
    for (Voice& v : oneShots_) Silence(v);
    // StateIfAny, since the registry may already be gone when a source is destroyed.
    if (auto* registry = RuntimeContext::StateIfAny<SourceRegistry>())
        std::erase(registry->sources, this);
}

// Generations handed out by ++nextGeneration_ begin at 1, so a mirrored generation of 0 never
// matches a started voice, and it starts afresh if it is mirrored again.
void AudioSource::Silence(Voice& voice) {
    if (voice.channel >= 0)
        if (auto* system = AudioSystem::CurrentOrNull()) system->ReleaseChannel(voice.channel);
    voice.channel = -1;
    voice.mirroredGeneration = 0;
    voice.mirroredVolume = -1;
    voice.mirroredPaused = false;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    StopMain();
    clip_ = std::move(clip);
}

// Keeps the channel the voice may hold: the new generation makes the system restart the sound on
// it.
void AudioSource::StartMain(float position) {
    state_ = State::Playing;
    main_.clip = clip_;
    main_.position = position;
    main_.generation = ++nextGeneration_;
}

void AudioSource::StopMain() {
    Silence(main_);
    state_ = State::Stopped;
    // The pause flag is shared with the one-shots, so it survives only while some remain to be
    // held.
    paused_ = paused_ && !oneShots_.empty();
    delay_ = 0;
    main_.position = 0;
    main_.clip.reset();
}

void AudioSource::Play() {
    if (!clip_) return;
    paused_ = false;
    delay_ = 0;
    StartMain(0);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!clip_) return;
    // Written as a negation so that NaN also plays at once.
    if (!(seconds > 0)) {
        Play();
        return;
    }
    Silence(main_);
    paused_ = false;
    state_ = State::Delayed;
    delay_ = seconds;
    main_.clip = clip_;
    main_.position = 0;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource.PlayOneShot was called without a clip");
        return;
    }
    Voice v;
    v.clip = std::move(clip);
    v.volumeScale = volumeScale > 0 ? volumeScale : 0;
    v.generation = ++nextGeneration_;
    oneShots_.push_back(std::move(v));
}

std::vector<AudioSource::OneShotState> AudioSource::oneShots() const {
    std::vector<OneShotState> states;
    states.reserve(oneShots_.size());
    for (const Voice& v : oneShots_) states.push_back({v.clip.get(), v.position, v.volumeScale});
    return states;
}

bool AudioSource::StopOldestOneShot(const AudioClip& clip, std::optional<float> volumeScale) {
    for (auto it = oneShots_.begin(); it != oneShots_.end(); ++it) {
        // The scale is compared exactly, so pass the same value that PlayOneShot was given.
        if (it->clip.get() != &clip || (volumeScale && it->volumeScale != *volumeScale)) continue;
        Silence(*it);
        oneShots_.erase(it);
        return true;
    }
    return false;
}

void AudioSource::Stop() {
    StopMain();
    for (Voice& v : oneShots_) Silence(v);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (state_ != State::Stopped || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetVolume(float volume) {
    // NaN fails the comparison and becomes 0.
    volume_ = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
}

float AudioSource::effectiveVolume() const {
    auto* system = AudioSystem::CurrentOrNull();
    return system ? volume_ * system->mixer().gain(group_) : volume_;
}

void AudioSource::Advance(float seconds) {
    if (paused_ || !(seconds > 0)) return;
    if (state_ == State::Delayed) {
        delay_ -= seconds;
        // With 0.1 s of delay left and a 0.25 s frame, the clip starts at 0.15 s.
        if (delay_ <= 0) StartMain(-delay_);  // the part of the frame past the delay counts
    } else if (state_ == State::Playing) {
        main_.position += seconds;
    }
    // Tested again rather than chained with else, so a clip that has just left its delay can also
    // end or wrap in this frame.
    if (state_ == State::Playing) {
        float length = main_.clip->length();
        if (main_.position >= length) {
            if (!loop_) StopMain();
            else main_.position = length > 0 ? std::fmod(main_.position, length) : 0.0f;
        }
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        it->position += seconds;
        if (it->position >= it->clip->length()) {
            Silence(*it);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

TweenHandle DOFade(AudioSource& source, float to, float duration) {
    AudioSource* s = &source;  // the tween dies with the source, so the pointer never dangles
    return TweenFloat(s, [s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, to, duration);
}

}  // namespace platform
