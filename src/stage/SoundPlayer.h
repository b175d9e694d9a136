#pragma once
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// Sound effects: by clip name for story units ("Audio/" + name, cutting off the effect before
// it), or a clip a control holds, played once over whatever plays (button clicks).
// Reached as Singleton<SoundPlayer>::Instance().
//
// Wiring (scene builder): put an AudioSource routed to AudioGroup::Effects on the same node
// before adding the player. Without one the player adds its own on first use, with a warning.
class SoundPlayer : public platform::Component {
public:
    // An empty name plays nothing; a missing clip is logged and plays nothing.
    void Play(std::string_view clipName);
    // Repeats of one clip (a burst of landing crystals) are mixed so they never clip: at most
    // kVoicesPerClip of it sound at once (a stacked one makes room for the new), and one
    // started while another of it still sounds plays at kStackedGain. Content is normalised to -3 dB (0.708), so two
    // voices peak below 0.75 × (1 + kStackedGain) < 1, with room for the encoder's overshoot.
    void Play(platform::AudioClipPtr clip);
    static constexpr int kVoicesPerClip = 2;
    static constexpr float kStackedGain = 0.3f;
    // Releases unreferenced clips, then loads "Audio/" + name; null when there is none.
    platform::AudioClipPtr GetClip(std::string_view name);

    platform::AudioSource* source() const { return _source.get(); }

    // Authored. Only routes the source this player creates for itself.
    platform::AudioGroup _mixer = platform::AudioGroup::Effects;

protected:
    void Awake() override;

private:
    platform::AudioSource* EnsureSource();
    platform::Ref<platform::AudioSource> _source;
};
