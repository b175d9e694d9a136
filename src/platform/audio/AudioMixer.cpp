/*
 * Keeps one decibel level for each group, set and read by parameter name or looked up by group,
 * and converts levels to the linear gain that sources multiply into their volume.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace platform {

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    float* target = name == kMusicVolume ? &music_ : name == kEffectsVolume ? &effects_ : nullptr;
    if (!target) {
        Log::Warning("Audio mixer: no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    // A NaN would spread into every volume of the group.
    if (std::isnan(decibels)) {
        Log::Warning("Audio mixer: \"" + std::string(name) + "\" set to a value that is not a number");
        return false;
    }
    *target = decibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    if (name == kMusicVolume) value = music_;
    else if (name == kEffectsVolume) value = effects_;
    else return false;
    return true;
}

float AudioMixer::decibels(AudioGroup group) const {
    return group == AudioGroup::Music ? music_ : effects_;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The cut-off makes silence exact, where the power would still give 0.0001 at -80 dB. Above
    // it, -20 dB gives 0.1, and levels over 0 dB give gains above 1.
    if (decibels <= kSilenceDecibels) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace platform
