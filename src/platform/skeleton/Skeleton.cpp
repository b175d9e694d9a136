/*
 * Holds the changeable state of one skeleton over shared, read-only data; the constructor sizes
 * bones and slots to match the data, so an index means the same thing in both. Local poses can be
 * edited one by one, but bone matrices follow only when UpdateWorldTransform runs. Attachment
 * names are resolved at look-up by GetAttachment, first in the chosen skin and then in the default
 * one, which is why changing the skin needs no pass over the slots.
 */
#include "platform/skeleton/Skeleton.h"

#include <cassert>
#include <numbers>
#include <string>

#include "platform/core/Log.h"

namespace platform {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "Skeleton needs skeleton data");
    const auto& boneData = data_->bones();
    bones_.resize(boneData.size());
    for (size_t i = 0; i < boneData.size(); ++i) {
        bones_[i].index = static_cast<int>(i);
        bones_[i].parent = boneData[i].parent;
    }
    const auto& slotData = data_->slots();
    slots_.resize(slotData.size());
    for (size_t i = 0; i < slotData.size(); ++i) {
        slots_[i].index = static_cast<int>(i);
        slots_[i].bone = slotData[i].bone;
    }
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    const int index = data_->FindBoneIndex(name);
    return index < 0 ? nullptr : &bones_[static_cast<size_t>(index)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    const int index = data_->FindSlotIndex(name);
    return index < 0 ? nullptr : &slots_[static_cast<size_t>(index)];
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& bone : bones_) bone.local = data_->bones()[static_cast<size_t>(bone.index)].setup;
}

void Skeleton::SetSlotsToSetupPose() {
    for (Slot& slot : slots_) {
        const SlotData& setup = data_->slots()[static_cast<size_t>(slot.index)];
        slot.attachment = setup.attachment;
        slot.color = setup.color;
    }
}

void Skeleton::SetSkin(const Skin* skin) {
    if (!skin) {
        skin_.reset();
        return;
    }
    // Skins of our own data live as long as the data: share it instead of copying.
    for (const Skin& own : data_->skins())
        if (&own == skin) {
            // This pointer shares data_'s reference count while pointing at the skin, so the skin
            // is not freed on its own and the data stays alive as long as skin_ does.
            skin_ = std::shared_ptr<const Skin>(data_, skin);
            return;
        }
    // After this copy, skin() returns a different address from the one passed in.
    skin_ = std::make_shared<const Skin>(*skin);
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = data_->FindSkin(name);
    if (!skin) {
        Log::Error("Skeleton " + data_->name() + ": no skin named \"" + std::string(name) + "\"");
        return false;
    }
    SetSkin(skin);
    return true;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachment) {
    Slot* slot = FindSlot(slotName);
    if (!slot) {
        Log::Error("Skeleton " + data_->name() + ": no slot named \"" + std::string(slotName) + "\"");
        return false;
    }
    // The name is not checked against any skin here; it is stored even if no skin has it.
    slot->attachment = attachment;
    return true;
}

const Attachment* Skeleton::GetAttachment(int slotIndex) const {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots_.size()) return nullptr;
    return GetAttachment(slotIndex, slots_[static_cast<size_t>(slotIndex)].attachment);
}

const Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
    if (name.empty()) return nullptr;
    if (skin_)
        if (const Attachment* found = skin_->GetAttachment(slotIndex, name)) return found;
    // Reached with no skin set and also when the set skin lacks the name.
    if (const Skin* fallback = data_->defaultSkin()) return fallback->GetAttachment(slotIndex, name);
    return nullptr;
}

void Skeleton::UpdateWorldTransform() {
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    // One forward pass is enough because a parent's index is lower than its child's; in another
    // order a child would use its parent's matrix from the previous update.
    for (Bone& bone : bones_) {
        const BonePose& p = bone.local;
        const float cosR = std::cos(p.rotation * toRadians), sinR = std::sin(p.rotation * toRadians);
        // Scale is applied before rotation, so a bone stretches along its own axes.
        const float la = cosR * p.scaleX, lb = -sinR * p.scaleY;
        const float lc = sinR * p.scaleX, ld = cosR * p.scaleY;
        if (bone.parent < 0) {
            bone.a = la; bone.b = lb; bone.c = lc; bone.d = ld;
            bone.worldX = p.x; bone.worldY = p.y;
            continue;
        }
        const Bone& parent = bones_[static_cast<size_t>(bone.parent)];
        bone.a = parent.a * la + parent.b * lc;
        bone.b = parent.a * lb + parent.b * ld;
        bone.c = parent.c * la + parent.d * lc;
        bone.d = parent.c * lb + parent.d * ld;
        // An unscaled root at (10, 0) turned by 90 degrees has a = 0, b = -1, c = 1, d = 0, so a
        // child at (5, 0) lands at (10, 5).
        bone.worldX = parent.a * p.x + parent.b * p.y + parent.worldX;
        bone.worldY = parent.c * p.x + parent.d * p.y + parent.worldY;
    }
}

}  // namespace platform
