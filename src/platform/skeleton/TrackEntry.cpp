/*
 * Derives an entry's position and blend weight from its stored times without changing it.
 */
#include "platform/skeleton/TrackEntry.h"

#include <cmath>

namespace platform {

float TrackEntry::AnimationTime() const {
    const float duration = animation_->duration();
    // Covers a zero-length animation, where fmod would give NaN.
    if (duration <= 0) return 0;
    if (!loop_) return trackTime_ < duration ? trackTime_ : duration;
    return std::fmod(trackTime_, duration);
}

float TrackEntry::MixAlpha() const {
    if (!mixingFrom_ || mixDuration_ <= 0 || mixTime_ >= mixDuration_) return 1;
    return mixTime_ / mixDuration_;
}

}  // namespace platform
