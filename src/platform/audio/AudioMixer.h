#pragma once
#include <string_view>

#include "platform/audio/AudioGroup.h"

namespace platform {

// The game's mixer: two exposed parameters, "MusicVolume" and "EffectsVolume", in decibels
// (0 dB by default). A group plays at the linear gain 10^(dB/20); -80 dB or below is silence.
class AudioMixer {
public:
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kEffectsVolume = "EffectsVolume";
    static constexpr float kSilenceDecibels = -80.0f;

    // False (with a warning) for a name that is not exposed or a value that is not a number.
    bool SetFloat(std::string_view name, float decibels);
    // False, leaving `value` untouched, for a name that is not exposed.
    bool GetFloat(std::string_view name, float& value) const;

    float decibels(AudioGroup group) const;
    float gain(AudioGroup group) const { return DecibelsToGain(decibels(group)); }
    static float DecibelsToGain(float decibels);

private:
    float music_ = 0;
    float effects_ = 0;
};

}  // namespace platform
