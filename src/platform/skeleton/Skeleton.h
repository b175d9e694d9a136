#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/skeleton/Bone.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/Slot.h"

namespace platform {

// One posable instance of a SkeletonData: bone poses, the attachment each slot shows and the
// skin that turns attachment names into images. Starts in the setup pose with no skin (only
// the data's "default" skin, if any, is shown).
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Every slot shows its setup attachment and colour again.
    void SetSlotsToSetupPose();

    // The skeleton keeps its own copy, so the caller's skin may go away or change afterwards.
    // Slots keep the attachment names they show and find them in the new skin; null leaves
    // only the default skin.
    void SetSkin(const Skin* skin);
    // A skin of the data by name; logs an error and keeps the current skin if there is none.
    bool SetSkin(std::string_view name);
    const Skin* skin() const { return skin_.get(); }

    // Shows `attachment` (empty hides the slot); false, with an error logged, for an unknown slot.
    bool SetAttachment(std::string_view slot, std::string_view attachment);
    // What a slot shows now: its attachment name in the skin, else in the default skin, or null.
    const Attachment* GetAttachment(int slotIndex) const;
    const Attachment* GetAttachment(int slotIndex, std::string_view name) const;

    // Recomputes every bone's world transform from the local poses (parents come first).
    void UpdateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::shared_ptr<const Skin> skin_;
};

}  // namespace platform
