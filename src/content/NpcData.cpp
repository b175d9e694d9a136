/*
 * Answers which skins and animations a character's skeleton has. Both queries find the skeleton
 * through FindNpc, by exact node name, and copy its names into a member list whose address they
 * return. Null entries are skipped, and the first match wins.
 */
#include "content/NpcData.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/skeleton/SkeletonAnimation.h"

void NpcData::SetNpc(std::vector<platform::SkeletonAnimation*> npc) { _npc.assign(npc.begin(), npc.end()); }

const platform::SkeletonAnimation* NpcData::FindNpc(std::string_view name) const {
    for (const auto& npc : _npc)
        if (npc && npc->node().name() == name) return npc.get();
    return nullptr;
}

const std::vector<std::string>* NpcData::GetRefleecteedLightVariants(std::string_view name) {
    // Cleared before the lookup, so a pointer kept from an earlier call sees an empty list after a
    // failed one.
    _reflectedLightsList.clear();
    const platform::SkeletonAnimation* npc = FindNpc(name);
    if (!npc || !npc->valid()) {
        platform::Log::Error("Npc not found in database");
        return nullptr;
    }
    _reflectedLightsList = npc->skeletonData()->SkinNames();
    return &_reflectedLightsList;
}

const std::vector<std::string>* NpcData::GetEmotions(std::string_view name) {
    _emotionsList.clear();
    const platform::SkeletonAnimation* npc = FindNpc(name);
    if (!npc || !npc->valid()) {
        platform::Log::Error("Npc not found in database");
        return nullptr;
    }
    _emotionsList = npc->skeletonData()->AnimationNames();
    return &_emotionsList;
}
