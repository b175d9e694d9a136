/*
 * Keeps the playing animation and the ones it is replacing as a linked chain, newest first, where
 * each entry owns its predecessor through mixingFrom_. SetAnimation puts a new entry at the head,
 * Update moves the clocks and frees predecessors whose fade is over, and Apply blends what is left
 * into a skeleton. Apply does not advance time, so a frame calls Update first.
 */
#include "platform/skeleton/AnimationState.h"

#include <cassert>
#include <string>

#include "platform/core/Log.h"
#include "platform/skeleton/Skeleton.h"

namespace platform {

namespace {
// Switching animations faster than they mix chains entries; past this depth the oldest is
// dropped so a burst of switches costs bounded work.
constexpr size_t MaxMixDepth = 8;
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "AnimationState needs skeleton data");
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) {
        Log::Error("Skeleton " + data_->name() + ": no animation named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return SetAnimation(track, animation, loop);
}

// Both checks come before current_ is moved, so a refused call leaves playback alone. The returned
// entry belongs to this state and can be freed by ClearTracks, by the end of the fade that
// replaces it or by the depth limit.
TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (track != 0) {
        Log::Error("Skeleton " + data_->name() + ": only track 0 plays animations, not track " +
                   std::to_string(track));
        return nullptr;
    }
    if (!animation) {
        Log::Error("Skeleton " + data_->name() + ": no animation to set");
        return nullptr;
    }
    auto entry = std::make_unique<TrackEntry>(*animation, loop);
    entry->mixingFrom_ = std::move(current_);
    size_t depth = 1;
    // Depth reaches 8 at the seventh entry, whose predecessor is then freed with everything older,
    // so at most seven entries remain.
    for (TrackEntry* e = entry.get(); e->mixingFrom_; e = e->mixingFrom_.get())
        if (++depth >= MaxMixDepth) {
            e->mixingFrom_.reset();
            break;
        }
    current_ = std::move(entry);
    return current_.get();
}

TrackEntry* AnimationState::GetCurrent(int track) const { return track == 0 ? current_.get() : nullptr; }

void AnimationState::ClearTracks() { current_.reset(); }

void AnimationState::Update(float delta) {
    // Written as a negation so that NaN also becomes 0.
    if (!(delta > 0)) delta = 0;
    for (TrackEntry* e = current_.get(); e; e = e->mixingFrom_.get()) {
        e->trackTime_ += delta;
        if (e->mixingFrom_) {
            e->mixTime_ += delta;
            // A mix duration of 0 ends here even when delta is 0. Freeing the predecessor frees
            // the chain behind it and ends the loop.
            if (e->mixTime_ >= e->mixDuration_) e->mixingFrom_.reset();
        }
    }
}

// Depth 0 is the newest entry. The recursion finishes the older pose, itself already blended, in
// the next buffer before mixing: with alpha 0.25, an old rotation of 40 and a new one of 80 give
// 50.
void AnimationState::PoseOf(const TrackEntry& entry, size_t depth) {
    std::vector<BonePose>& out = scratch_[depth];
    entry.animation().Pose(entry.AnimationTime(), data_->bones(), out);
    const float alpha = entry.MixAlpha();
    if (alpha >= 1) return;
    PoseOf(*entry.MixingFrom(), depth + 1);
    const std::vector<BonePose>& from = scratch_[depth + 1];
    for (size_t i = 0; i < out.size(); ++i) out[i] = Lerp(from[i], out[i], alpha);
}

bool AnimationState::Apply(Skeleton& skeleton) {
    if (!current_) return false;
    assert(skeleton.bones().size() == data_->bones().size() && "AnimationState applied to another skeleton's data");
    // Buffers are sized before posing: the recursion holds references into them.
    size_t depth = 1;
    for (const TrackEntry* e = current_.get(); e->MixingFrom(); e = e->MixingFrom()) ++depth;
    if (scratch_.size() < depth) scratch_.resize(depth);
    PoseOf(*current_, 0);
    const std::vector<BonePose>& pose = scratch_[0];
    auto& bones = skeleton.bones();
    for (size_t i = 0; i < bones.size() && i < pose.size(); ++i) bones[i].local = pose[i];

    auto& slots = skeleton.slots();
    const auto& slotData = data_->slots();
    // Slots start from the setup attachment each time, so a name set by hand lasts only until the
    // next Apply with an animation playing.
    for (size_t i = 0; i < slots.size() && i < slotData.size(); ++i) slots[i].attachment = slotData[i].attachment;
    // Names cannot be blended, so only the newest animation switches attachments, even during a
    // fade.
    const Animation& animation = current_->animation();
    const float time = current_->AnimationTime();
    for (const AttachmentTimeline& timeline : animation.attachmentTimelines()) {
        if (timeline.slot < 0 || static_cast<size_t>(timeline.slot) >= slots.size()) continue;
        if (const AttachmentKey* key = timeline.KeyAt(time)) slots[static_cast<size_t>(timeline.slot)].attachment = key->attachment;
    }
    skeleton.UpdateWorldTransform();
    return true;
}

}  // namespace platform
