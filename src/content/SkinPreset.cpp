/*
 * Prices an outfit through its first skin and edits its list of skin names. Both Price overloads
 * go through FirstSkin, which looks the name up in the catalogue; the price itself is stored by
 * SkinData, so outfits with the same first skin share one price.
 */
#include "content/SkinPreset.h"

#include <algorithm>

#include "content/SkinDataBase.h"
#include "platform/core/Log.h"

namespace Velmora2::Castomization {

namespace {

// Null when the outfit is empty, has no catalogue, or names a skin absent from it.
const SkinData* FirstSkin(const SkinPreset& preset) {
    if (preset.Skins().empty()) {
        platform::Log::Warning(preset.name() + " has no skins; its price reads as 0.");
        return nullptr;
    }
    const std::string& first = preset.Skins().front();
    const SkinData* skin = nullptr;
    if (!preset.DataBase() || !preset.DataBase()->TryGetSkinByName(first, skin)) {
        platform::Log::Warning(preset.name() + " cannot find skin " + first + " in database.");
        return nullptr;
    }
    return skin;
}

}  // namespace

int SkinPreset::Price() const {
    const SkinData* skin = FirstSkin(*this);
    return skin ? skin->Price() : 0;
}

void SkinPreset::Price(int value) const {
    if (const SkinData* skin = FirstSkin(*this)) skin->Price(value);
}

void SkinPreset::Add(std::string skin) { _skins.push_back(std::move(skin)); }

// An empty outfit is left as it is.
void SkinPreset::RemoveLast() {
    if (!_skins.empty()) _skins.pop_back();
}

void SkinPreset::Replace(int index, std::string skin) {
    if (index < 0 || index >= static_cast<int>(_skins.size())) return;
    _skins[static_cast<size_t>(index)] = std::move(skin);
}

bool SkinPreset::Contains(std::string_view skin) const {
    return std::find(_skins.begin(), _skins.end(), skin) != _skins.end();
}

// Later skins move down one place; removing index 0 changes which skin sets the price.
void SkinPreset::RemoveAt(int index) {
    if (index < 0 || index >= static_cast<int>(_skins.size())) return;
    _skins.erase(_skins.begin() + index);
}

}  // namespace Velmora2::Castomization
