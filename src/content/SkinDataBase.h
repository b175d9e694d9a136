#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "content/SkinData.h"

class StoryContentLoader;

namespace Velmora2::Castomization {

class SkinPreset;

// The skin catalogue: every skin in authored order, the key of the saved outfit and the
// outfit of a first run.
class SkinDataBase {
public:
    const std::string& name() const { return _name; }
    const std::string& SaveKey() const { return _saveKey; }
    const std::vector<SkinData>& Data() const { return _skins; }
    const SkinPreset* DefaultSkinPreset() const { return _defaultSkinPreset; }

    // The first skin named exactly `skinName`; false and no skin when none is.
    bool TryGetSkinByName(std::string_view skinName, const SkinData*& skinData) const;

    // Editing the catalogue (content tools, tests). Items are told apart by their GUID.
    void Add(SkinData skin);
    bool Remove(const SkinData& skin);
    int IndexOf(const SkinData& skin) const;
    bool Contains(const SkinData& skin) const;
    void Clear();

private:
    friend class ::StoryContentLoader;
    std::string _name;
    std::string _saveKey;
    std::vector<SkinData> _skins;
    const SkinPreset* _defaultSkinPreset = nullptr;
};

}  // namespace Velmora2::Castomization
