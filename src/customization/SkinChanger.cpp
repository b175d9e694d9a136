/*
 * Works on two maps from category to skin name: the selection on show and the skins to fall back
 * to. InitializeSkins fills both from the saved outfit, SelectSkin changes the selection and
 * redraws, and SaveSkins turns the selection into a stored outfit, replacing priced skins by their
 * fallback. Picks stay in memory until SaveSkins runs.
 */
#include "customization/SkinChanger.h"

#include "customization/SavedSkins.h"
#include "customization/SkinApplier.h"
#include "customization/SkinDataExtention.h"
#include "customization/SkinInitializer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace Velmora2::Castomization {

const std::string* SkinChanger::SkinMap::Find(std::string_view category) const {
    for (const auto& [key, value] : _entries)
        if (key == category) return &value;
    return nullptr;
}

void SkinChanger::SkinMap::Set(const std::string& category, const std::string& name) {
    // Position matters because RebuildSkin dresses in entry order: with hair before dress, a new
    // hair pick is still applied before the dress.
    for (auto& [key, value] : _entries)
        if (key == category) {
            value = name;
            return;
        }
    _entries.emplace_back(category, name);
}

SkinChanger::SkinChanger(const SkinDataBase* dataBase, platform::SkeletonAnimation* skeletonAnimation,
                         const SkinPreset* defaultPreset)
    : _dataBase(dataBase), _skeletonAnimation(skeletonAnimation), _defaultPreset(defaultPreset) {}

void SkinChanger::SetSkeletonAnimation(platform::SkeletonAnimation* skeletonAnimation) {
    _skeletonAnimation = skeletonAnimation;
}

void SkinChanger::Start() { InitializeSkins(); }

bool SkinChanger::HasDataBase(const char* operation) const {
    if (_dataBase) return true;
    platform::Log::Error(std::string("SkinChanger on ") + node().name() + ": no skin catalogue for " + operation);
    return false;
}

void SkinChanger::InitializeSkins() {
    if (!HasDataBase("InitializeSkins")) return;
    SavedSkins outfit(*_dataBase);
    if (!outfit.TryLoad()) outfit.SetupDefault();
    // Both maps start over, so calling this again discards picks that were not saved.
    _selectedSkins.Clear();
    _enterSkins.Clear();
    for (const SkinData* skin : outfit.Data()) {
        const std::string category = SkinDataExtention::GetSkinKey(*skin);
        // Two worn skins of one category cannot both be shown: the later one, drawn on top, stays.
        if (_selectedSkins.Find(category))
            platform::Log::Warning("Saved outfit holds two skins of " + category + "; " + skin->Name() + " is kept");
        // A repeated category keeps its first position but takes the last name: hair/a, dress/x,
        // hair/b in catalogue order gives hair/b, then dress/x.
        _selectedSkins.Set(category, skin->Name());
        _enterSkins.Set(category, skin->Name());
    }
    RebuildSkin();
}

void SkinChanger::RebuildSkin() {
    if (!_skeletonAnimation) {
        platform::Log::Error("SkinChanger on " + node().name() + ": no skeleton to dress");
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : _selectedSkins.Entries()) names.push_back(entry.second);
    SkinApplier::Apply(*_skeletonAnimation, names);
}

void SkinChanger::SelectSkin(const SkinData& skinData) {
    const std::string category = SkinDataExtention::GetSkinKey(skinData);
    // This test has to run before the Set below, after which the category would always be found.
    if (!_selectedSkins.Find(category)) _enterSkins.Set(category, skinData.Name());
    _selectedSkins.Set(category, skinData.Name());
    RebuildSkin();
}

void SkinChanger::SaveSkins() {
    if (!HasDataBase("SaveSkins")) return;
    // The stored outfit is deliberately not loaded: the new one starts from the permanent skins
    // and gains only what the selection yields.
    SavedSkins outfit(*_dataBase);
    for (const auto& [category, name] : _selectedSkins.Entries()) {
        const SkinData* skin = nullptr;
        if (!_dataBase->TryGetSkinByName(name, skin)) continue;
        // A price of 0 or less is saved as picked. With hair/brown worn on entry and hair/red
        // picked at price 30, the branch below saves hair/brown.
        if (skin->Price() <= 0) {
            outfit.AddSkin(*skin);
            continue;
        }
        const std::string* entered = _enterSkins.Find(category);
        const SkinData* enteredSkin = nullptr;
        // enteredSkin is read only after the lookup has succeeded. When it fails, this category
        // adds nothing to the outfit, and the loop goes on so that the others are still saved.
        if (entered && _dataBase->TryGetSkinByName(*entered, enteredSkin)) {
            platform::Log::Info("Equipped " + category + " skin not buyed, get entered skinData by key: " +
                                enteredSkin->Name());
            outfit.AddSkin(*enteredSkin);
        } else {
            platform::Log::Error("cannot find by key : " + category + " skin - " + (entered ? *entered : std::string()));
        }
    }
    outfit.Save();
}

void SkinChanger::ResetSkins() {
    if (_skeletonAnimation && _defaultPreset) {
        if (auto* initializer = _skeletonAnimation->GetComponent<SkinInitializer>()) {
            initializer->LoadPreset(_defaultPreset);
            return;
        }
    }
    if (!HasDataBase("ResetSkins")) return;
    // Storing an outfit of just the permanent skins gives InitializeSkins something to load, so it
    // takes that list and does not go on to SetupDefault.
    SavedSkins(*_dataBase).Save();
    InitializeSkins();
}

}  // namespace Velmora2::Castomization
