#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Tween.h"

namespace platform {

// Plays clips: one main clip (Play, PlayDelayed, loop, pause) and any number of one-shots on
// top of it. Playback is a state machine that the AudioSystem advances each frame in real
// time; with a sound device the system mirrors it onto device channels, headless the state is
// all there is. A source on an inactive node, or disabled, holds its place silently until it
// is active again.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip (or none) stops the main clip; one-shots go on.
    void SetClip(AudioClipPtr clip);

    // Starts the main clip from the beginning (restarting it if it plays). No clip: nothing.
    void Play();
    // Plays after `seconds` of real time; the source counts as playing while it waits.
    void PlayDelayed(float seconds);
    // Plays `clip` once over whatever plays, at volume × volumeScale; the main clip goes on.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot; the position goes back to 0.
    void Stop();
    void Pause();
    void UnPause();

    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    AudioGroup group() const { return group_; }
    void SetGroup(AudioGroup group) { group_ = group; }

    // The main clip plays, or waits out its PlayDelayed delay; false while paused.
    bool isPlaying() const { return state_ != State::Stopped && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the main clip (0 while stopped or waiting for a delayed start).
    float time() const { return state_ == State::Playing ? main_.position : 0.0f; }
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
    struct OneShotState {
        const AudioClip* clip;
        float position;  // seconds into the clip
        float volumeScale;
    };
    // The one-shots playing now, oldest first.
    std::vector<OneShotState> oneShots() const;
    // Stops the oldest one-shot of `clip` (of those at `volumeScale`, when given); false when
    // there is none.
    bool StopOldestOneShot(const AudioClip& clip, std::optional<float> volumeScale = std::nullopt);
    // volume × the gain of the source's mixer group.
    float effectiveVolume() const;

private:
    friend class AudioSystem;
    enum class State { Stopped, Delayed, Playing };
    struct Voice {
        AudioClipPtr clip;
        float position = 0;      // seconds into the clip
        float volumeScale = 1;
        uint64_t generation = 0; // changes at each start, so the device restarts its channel
        // What the device was last told.
        int channel = -1;
        uint64_t mirroredGeneration = 0;
        int mirroredVolume = -1;
        bool mirroredPaused = false;
    };

    // Advances playback by `seconds` (the audio system, once a frame, for active sources).
    void Advance(float seconds);
    void StartMain(float position);
    void StopMain();
    static void Silence(Voice& voice);
    // The live sources of the current RuntimeContext, in creation order.
    static std::vector<AudioSource*>& All();

    AudioClipPtr clip_;
    State state_ = State::Stopped;
    bool paused_ = false;
    bool loop_ = false;
    float volume_ = 1;
    float delay_ = 0;
    AudioGroup group_ = AudioGroup::Effects;
    uint64_t nextGeneration_ = 0;
    Voice main_;
    std::vector<Voice> oneShots_;
};

// Tweens the source's volume to `to` over `duration` seconds; dies with the source.
TweenHandle DOFade(AudioSource& source, float to, float duration);

}  // namespace platform
