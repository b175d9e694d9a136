/*
 * Keeps the worn outfit as a list of GUIDs without duplicates and moves it to and from JSON text
 * in PlayerPrefs. Picks change only the list in memory; nothing reaches the store until Save.
 * TryLoad swaps in the whole stored list once ParseSaved has accepted all of it, while
 * SetupDefault adds to whatever is already worn. Data turns the GUIDs back into catalogue skins.
 */
#include "customization/SavedSkins.h"

#include <algorithm>

#include "customization/SkinDataExtention.h"
#include "content/SkinPreset.h"
#include "platform/core/Log.h"
#include "platform/store/Json.h"
#include "platform/store/PlayerPrefs.h"

namespace Velmora2::Castomization {

namespace {

constexpr const char* kMember = "_savedGuid";

bool Worn(const std::vector<std::string>& guids, const std::string& guid) {
    return std::find(guids.begin(), guids.end(), guid) != guids.end();
}

// The list stored under the save key, or a reason why it cannot be read.
bool ParseSaved(const std::string& text, std::vector<std::string>& guids, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    platform::Json json = platform::Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!json.is_object() || !json.contains(kMember)) {
        error = std::string("no member ") + kMember;
        return false;
    }
    const platform::Json& list = json[kMember];
    if (!list.is_array()) {
        error = std::string(kMember) + " is not a list";
        return false;
    }
    guids.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            error = "/" + std::string(kMember) + "/" + std::to_string(i) + " is not a text";
            return false;
        }
        std::string guid = list[i].get<std::string>();
        // Repeats collapse here, so ["a","b","a"] loads as a, b. RemoveSkin erases only the first
        // match and relies on this.
        if (!Worn(guids, guid)) guids.push_back(std::move(guid));
    }
    return true;
}

}  // namespace

SavedSkins::SavedSkins(const SkinDataBase& dataBase) : _dataBase(&dataBase) {
    for (const SkinData& skin : _dataBase->Data()) {
        if (!skin.IsPremanent()) continue;
        const SkinData* first = nullptr;
        // The name lookup decides which entry is worn, so the GUID added may belong to another
        // catalogue entry with the same name.
        if (_dataBase->TryGetSkinByName(skin.Name(), first)) AddSkin(*first);
    }
}

void SavedSkins::AddSkin(const SkinData& skin) {
    if (!Worn(_savedGuid, skin.GUID())) _savedGuid.push_back(skin.GUID());
}

void SavedSkins::RemoveSkin(const SkinData& skin) {
    auto it = std::find(_savedGuid.begin(), _savedGuid.end(), skin.GUID());
    if (it != _savedGuid.end()) _savedGuid.erase(it);
}

void SavedSkins::RemoveAllSkinByKey(const std::string& skinKey) {
    // Data returns a separate list of pointers into the catalogue, so RemoveSkin can shrink
    // _savedGuid during the loop.
    for (const SkinData* skin : Data())
        if (SkinDataExtention::GetSkinKey(*skin) == skinKey) RemoveSkin(*skin);
}

std::vector<const SkinData*> SavedSkins::Data() const {
    std::vector<const SkinData*> worn;
    for (const SkinData& skin : _dataBase->Data())
        if (Worn(_savedGuid, skin.GUID())) worn.push_back(&skin);
    return worn;
}

void SavedSkins::Save() const {
    platform::Json json = platform::Json::object();
    json[kMember] = _savedGuid;
    // The replace handler writes a substitute character for invalid UTF-8, where the default
    // handler would throw.
    platform::PlayerPrefs::SetString(_dataBase->SaveKey(),
                                     json.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
}

bool SavedSkins::TryLoad() {
    const std::string& key = _dataBase->SaveKey();
    if (!platform::PlayerPrefs::HasKey(key)) return false;
    std::vector<std::string> loaded;
    std::string error;
    if (!ParseSaved(platform::PlayerPrefs::GetString(key), loaded, error)) {
        // Dropped from the store, so the next start does not find it (and say so) again.
        platform::Log::Error("Saved outfit " + key + " is damaged (" + error +
                             "); it is dropped and the default outfit is used");
        platform::PlayerPrefs::DeleteKey(key);
        return false;
    }
    // This replaces the list rather than merging, so permanent skins added by the constructor stay
    // worn only if the stored list names them.
    _savedGuid = std::move(loaded);
    platform::Json list = _savedGuid;
    platform::Log::Info("Loading skin completed. " + list.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
    return true;
}

void SavedSkins::SetupDefault() {
    const SkinPreset* preset = _dataBase->DefaultSkinPreset();
    if (!preset) {
        platform::Log::Error("Skin catalogue " + _dataBase->name() + " has no default preset");
        return;
    }
    for (const std::string& name : preset->Skins()) {
        platform::Log::Info("Setup Default skin " + name);
        const SkinData* skin = nullptr;
        // AddSkin does not take off other skins of the same category, so a default skin joins one
        // already worn.
        if (_dataBase->TryGetSkinByName(name, skin)) AddSkin(*skin);
    }
}

}  // namespace Velmora2::Castomization
