#pragma once
#include <string>
#include <vector>

#include "platform/skeleton/BonePose.h"

namespace platform {

struct BoneData;

// How a key's value leads to the next key's: straight line, or held until the next key.
enum class KeyCurve { Linear, Stepped };

// What a bone timeline changes. Rotation and translation are added to the setup pose, scale
// multiplies it, so an animation stays valid when the setup pose is adjusted.
enum class BoneProperty { Rotate, Translate, Scale };

struct BoneKey {
    float time = 0;
    float x = 0, y = 0;  // rotate keys use x only
    KeyCurve curve = KeyCurve::Linear;
};

struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    std::vector<BoneKey> keys;  // by increasing time, at least one

    // Before the first key the first key holds, after the last the last.
    void ValueAt(float time, float& x, float& y) const;
};

struct AttachmentKey {
    float time = 0;
    std::string attachment;  // empty hides the slot
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;  // by increasing time, at least one

    // The last key at or before `time`, or null before the first key.
    const AttachmentKey* KeyAt(float time) const;
};

// A named animation: bone timelines and attachment switches over `duration` seconds.
class Animation {
public:
    Animation(std::string name, float duration, std::vector<BoneTimeline> bones,
              std::vector<AttachmentTimeline> attachments);

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }
    const std::vector<BoneTimeline>& boneTimelines() const { return bones_; }
    const std::vector<AttachmentTimeline>& attachmentTimelines() const { return attachments_; }

    // Writes the pose of every bone at `time`: the setup pose changed by the timelines.
    void Pose(float time, const std::vector<BoneData>& bones, std::vector<BonePose>& out) const;

private:
    std::string name_;
    float duration_;
    std::vector<BoneTimeline> bones_;
    std::vector<AttachmentTimeline> attachments_;
};

}  // namespace platform
