/*
 * Dresses the skeleton on its own node. Enabling starts a coroutine that puts on the saved outfit
 * a frame later; the merges start from that same outfit, swap in a preset's categories and may
 * store the result. Both paths end in Initialize, which hands skin names to SkinApplier, while
 * LoadPreset goes there directly. Unsaved merges do not build up, since each one begins again from
 * CurrentOutfit.
 */
#include "customization/SkinInitializer.h"

#include "customization/SkinApplier.h"
#include "customization/SkinDataExtention.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace Velmora2::Castomization {

void SkinInitializer::Awake() { _skeletonAnimation = GetComponent<platform::SkeletonAnimation>(); }

void SkinInitializer::OnEnable() { StartCoroutine(ReloadSavedSkin()); }

// The result can still be null after the second lookup, so callers in this class test it before
// use.
platform::SkeletonAnimation* SkinInitializer::SkeletonAnimation() const {
    // A skeleton added after this component is still found.
    if (!_skeletonAnimation.Exists()) _skeletonAnimation = GetComponent<platform::SkeletonAnimation>();
    return _skeletonAnimation.get();
}

bool SkinInitializer::Ready(const char* operation) {
    if (!_dataBase) {
        platform::Log::Error(std::string("SkinInitializer on ") + node().name() + ": no skin catalogue for " + operation);
        return false;
    }
    if (!SkeletonAnimation()) {
        platform::Log::Error(std::string("SkinInitializer on ") + node().name() + ": no skeleton for " + operation);
        return false;
    }
    return true;
}

// Needs a non-null _dataBase; ReloadSavedSkin and Merge establish that through Ready before
// calling.
SavedSkins SkinInitializer::CurrentOutfit() const {
    SavedSkins outfit(*_dataBase);
    if (!outfit.TryLoad()) outfit.SetupDefault();
    return outfit;
}

platform::Routine SkinInitializer::ReloadSavedSkin() {
    // Taken before the wait because the component may be destroyed during it. Exists() must be
    // tested first afterwards, since Ready already reads members.
    const platform::Ref<SkinInitializer> self(this);
    co_await platform::NextFrame();
    if (!self.Exists() || !Ready("ReloadSavedSkin")) co_return;
    Initialize(CurrentOutfit());
}

void SkinInitializer::Initialize(const SavedSkins& savedSkins) {
    if (!SkeletonAnimation()) {
        platform::Log::Error("SkinInitializer on " + node().name() + ": no skeleton for Initialize");
        return;
    }
    std::vector<std::string> names;
    // Catalogue order becomes dressing order, so the skin later in the catalogue wins a shared
    // attachment.
    for (const SkinData* skin : savedSkins.Data()) names.push_back(skin->Name());
    SkinApplier::Apply(*SkeletonAnimation(), names);
}

void SkinInitializer::Merge(const SkinPreset* preset, bool save) {
    if (!Ready(save ? "MergePresetWithSave" : "MergePreset")) return;
    if (!preset) {
        platform::Log::Error("SkinInitializer on " + node().name() + ": no preset to merge");
        return;
    }
    SavedSkins outfit = CurrentOutfit();
    for (const std::string& name : preset->Skins()) {
        const SkinData* found = nullptr;
        if (!_dataBase->TryGetSkinByName(name, found)) continue;
        // Clearing comes before adding, otherwise the new skin would be taken off too. Worn
        // hair/short and dress/red merged with hair/long gives hair/long and dress/red. If a
        // preset names two skins of one category, the later one stays.
        outfit.RemoveAllSkinByKey(SkinDataExtention::GetSkinKey(*found));
        outfit.AddSkin(*found);
    }
    if (save) outfit.Save();
    Initialize(outfit);
}

void SkinInitializer::MergePresetWithSave(const SkinPreset* preset) { Merge(preset, true); }

void SkinInitializer::MergePreset(const SkinPreset* preset) { Merge(preset, false); }

void SkinInitializer::LoadPreset(const SkinPreset* preset) {
    if (!SkeletonAnimation()) {
        platform::Log::Error("SkinInitializer on " + node().name() + ": no skeleton for LoadPreset");
        return;
    }
    if (!preset) {
        platform::Log::Error("SkinInitializer on " + node().name() + ": no preset to load");
        return;
    }
    SkinApplier::Apply(*SkeletonAnimation(), preset->Skins());
}

}  // namespace Velmora2::Castomization
