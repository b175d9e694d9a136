/*
 * Holds skins in a vector and searches it from the front, by name for lookups and by GUID for
 * editing. Remove and Contains both rest on IndexOf.
 */
#include "content/SkinDataBase.h"

#include <algorithm>

namespace Velmora2::Castomization {

bool SkinDataBase::TryGetSkinByName(std::string_view skinName, const SkinData*& skinData) const {
    for (const SkinData& skin : _skins) {
        if (skin.Name() == skinName) {
            skinData = &skin;
            return true;
        }
    }
    skinData = nullptr;
    return false;
}

void SkinDataBase::Add(SkinData skin) { _skins.push_back(std::move(skin)); }

// Erasing shifts later skins down and invalidates pointers TryGetSkinByName gave out for them.
bool SkinDataBase::Remove(const SkinData& skin) {
    const int index = IndexOf(skin);
    if (index < 0) return false;
    _skins.erase(_skins.begin() + index);
    return true;
}

// Compares GUIDs, so a renamed copy still matches; -1 means absent.
int SkinDataBase::IndexOf(const SkinData& skin) const {
    auto it = std::find_if(_skins.begin(), _skins.end(),
                           [&](const SkinData& s) { return s.GUID() == skin.GUID(); });
    return it == _skins.end() ? -1 : static_cast<int>(it - _skins.begin());
}

bool SkinDataBase::Contains(const SkinData& skin) const { return IndexOf(skin) >= 0; }

void SkinDataBase::Clear() { _skins.clear(); }

}  // namespace Velmora2::Castomization
