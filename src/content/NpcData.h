#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace platform {
class SkeletonAnimation;
}

// Authoring catalogue of the non-heroine characters' skeletons (each on a node named after its
// character): which lighting variants (skins) and emotions (animations) each one offers.
class NpcData {
public:
    NpcData() = default;
    explicit NpcData(std::vector<platform::SkeletonAnimation*> npc) { SetNpc(std::move(npc)); }

    void SetNpc(std::vector<platform::SkeletonAnimation*> npc);

    // The skin names of the named character's skeleton in data order, or null (with an error)
    // when no character has that name. The list belongs to this catalogue and is refilled by
    // the next call of the same query.
    const std::vector<std::string>* GetRefleecteedLightVariants(std::string_view name);
    // The same for the animation names.
    const std::vector<std::string>* GetEmotions(std::string_view name);

private:
    const platform::SkeletonAnimation* FindNpc(std::string_view name) const;

    std::vector<platform::Ref<platform::SkeletonAnimation>> _npc;
    std::vector<std::string> _reflectedLightsList;
    std::vector<std::string> _emotionsList;
};
