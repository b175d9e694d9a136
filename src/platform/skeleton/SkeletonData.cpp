/*
 * Owns the authored lists and answers look-ups by name. The constructor takes over the lists,
 * checks their order in debug builds and remembers the default skin. The finds are linear scans
 * that return indexes or pointers into the lists, so a pointer is good only while this object
 * lives.
 */
#include "platform/skeleton/SkeletonData.h"

#include <cassert>

namespace platform {

SkeletonData::SkeletonData(std::string name, std::vector<BoneData> bones, std::vector<SlotData> slots,
                           std::vector<Skin> skins, std::vector<Animation> animations)
    : name_(std::move(name)), bones_(std::move(bones)), slots_(std::move(slots)), skins_(std::move(skins)),
      animations_(std::move(animations)) {
#ifndef NDEBUG
    // Bone 3 may have parent 0, 1 or 2, or a negative number as a root;
    // Skeleton::UpdateWorldTransform depends on this order.
    for (size_t i = 0; i < bones_.size(); ++i)
        assert(bones_[i].parent < static_cast<int>(i) && "SkeletonData: a bone's parent must come before it");
    for (const SlotData& slot : slots_)
        assert(slot.bone >= 0 && slot.bone < static_cast<int>(bones_.size()) && "SkeletonData: slot bone out of range");
#endif
    // Must run after skins_ is filled, as the result points into that vector; it is null when no
    // skin has the name.
    defaultSkin_ = FindSkin(DefaultSkinName);
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const Skin& skin : skins_)
        if (skin.name() == name) return &skin;
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const Animation& animation : animations_)
        if (animation.name() == name) return &animation;
    return nullptr;
}

// Names are copied, so the result may outlive this object.
std::vector<std::string> SkeletonData::SkinNames() const {
    std::vector<std::string> out;
    for (const Skin& skin : skins_) out.push_back(skin.name());
    return out;
}

std::vector<std::string> SkeletonData::AnimationNames() const {
    std::vector<std::string> out;
    for (const Animation& animation : animations_) out.push_back(animation.name());
    return out;
}

}  // namespace platform
