#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/Animation.h"
#include "platform/skeleton/BoneData.h"
#include "platform/skeleton/Skin.h"
#include "platform/skeleton/SlotData.h"

namespace platform {

// A skeleton as authored: bones, slots, skins and animations, each list in data order. Immutable
// once built and shared (std::shared_ptr<const SkeletonData>) by every skeleton made from it.
class SkeletonData {
public:
    // The skin of this name backs every other skin: a slot whose attachment the skeleton's
    // skin lacks shows the one from "default".
    static constexpr std::string_view DefaultSkinName = "default";

    SkeletonData(std::string name, std::vector<BoneData> bones, std::vector<SlotData> slots,
                 std::vector<Skin> skins, std::vector<Animation> animations);

    const std::string& name() const { return name_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<Animation>& animations() const { return animations_; }

    // First match by exact name, or null / -1.
    int FindBoneIndex(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    const Skin* defaultSkin() const { return defaultSkin_; }

    std::vector<std::string> SkinNames() const;
    std::vector<std::string> AnimationNames() const;

private:
    std::string name_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
    const Skin* defaultSkin_ = nullptr;
};

}  // namespace platform
