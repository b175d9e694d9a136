#pragma once
#include <memory>

#include "platform/skeleton/Animation.h"

namespace platform {

// One animation playing on a track. Handed out by AnimationState::SetAnimation; it stays valid
// while it plays and while a newer entry is still mixing out of it (a burst of switches keeps
// only the last eight). Set its mix duration right away rather than keeping the pointer.
class TrackEntry {
public:
    TrackEntry(const Animation& animation, bool loop) : animation_(&animation), loop_(loop) {}

    const Animation& animation() const { return *animation_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Seconds the entry has played.
    float TrackTime() const { return trackTime_; }
    // Where in the animation that is: wrapped when looping, held at the end otherwise.
    float AnimationTime() const;
    // A non-looping entry that reached its end.
    bool IsComplete() const { return !loop_ && trackTime_ >= animation_->duration(); }

    // Seconds over which this entry blends in from the pose of the entry it replaced. Set it
    // right after SetAnimation; 0 switches at once.
    float MixDuration() const { return mixDuration_; }
    void SetMixDuration(float seconds) { mixDuration_ = seconds > 0 ? seconds : 0; }
    float MixTime() const { return mixTime_; }
    // Weight of this entry's own pose, 0..1.
    float MixAlpha() const;
    // The entry being mixed out, or null.
    TrackEntry* MixingFrom() const { return mixingFrom_.get(); }

private:
    friend class AnimationState;
    const Animation* animation_;
    bool loop_;
    float trackTime_ = 0;
    float mixDuration_ = 0;
    float mixTime_ = 0;
    std::unique_ptr<TrackEntry> mixingFrom_;
};

}  // namespace platform
