/*
 * Samples keyframes at a point in time and turns them into bone poses. Pose starts from the setup
 * pose and lets each bone timeline overwrite the values it drives, asking ValueAt for the
 * interpolated offset or factor. Attachment timelines play no part in Pose; AnimationState reads
 * them through KeyAt. Both look-ups are binary searches, so keys must be sorted by time.
 */
#include "platform/skeleton/Animation.h"

#include <algorithm>

#include "platform/skeleton/BoneData.h"

namespace platform {

void BoneTimeline::ValueAt(float time, float& x, float& y) const {
    // x and y keep what the caller put in, which is why Pose passes neutral values: 0 for offsets,
    // 1 for factors.
    if (keys.empty()) return;
    // First key strictly after `time`; the one before it is the key in force.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const BoneKey& key) { return t < key.time; });
    if (next == keys.begin()) { x = next->x; y = next->y; return; }
    const BoneKey& key = *(next - 1);
    // The time check keeps the division below from meeting a zero or negative span.
    if (next == keys.end() || key.curve == KeyCurve::Stepped || next->time <= key.time) {
        x = key.x; y = key.y;
        return;
    }
    // Keys at 1 s with x 10 and at 3 s with x 30 give t = 0.25 and x = 15 at 1.5 s.
    const float t = (time - key.time) / (next->time - key.time);
    x = key.x + (next->x - key.x) * t;
    y = key.y + (next->y - key.y) * t;
}

const AttachmentKey* AttachmentTimeline::KeyAt(float time) const {
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AttachmentKey& key) { return t < key.time; });
    return next == keys.begin() ? nullptr : &*(next - 1);
}

Animation::Animation(std::string name, float duration, std::vector<BoneTimeline> bones,
                     std::vector<AttachmentTimeline> attachments)
    : name_(std::move(name)), duration_(duration), bones_(std::move(bones)), attachments_(std::move(attachments)) {}

void Animation::Pose(float time, const std::vector<BoneData>& bones, std::vector<BonePose>& out) const {
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) out[i] = bones[i].setup;
    for (const BoneTimeline& timeline : bones_) {
        if (timeline.bone < 0 || static_cast<size_t>(timeline.bone) >= bones.size()) continue;
        // Values build on the setup pose, not on `out`, so of two timelines for the same bone and
        // property the later one wins.
        const BonePose& setup = bones[static_cast<size_t>(timeline.bone)].setup;
        BonePose& pose = out[static_cast<size_t>(timeline.bone)];
        float x = 0, y = 0;
        switch (timeline.property) {
        case BoneProperty::Rotate:
            timeline.ValueAt(time, x, y);
            pose.rotation = setup.rotation + x;
            break;
        case BoneProperty::Translate:
            timeline.ValueAt(time, x, y);
            pose.x = setup.x + x;
            pose.y = setup.y + y;
            break;
        case BoneProperty::Scale:
            x = y = 1;
            timeline.ValueAt(time, x, y);
            pose.scaleX = setup.scaleX * x;
            pose.scaleY = setup.scaleY * y;
            break;
        }
    }
}

}  // namespace platform
