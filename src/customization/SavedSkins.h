#pragma once
#include <string>
#include <vector>

#include "content/SkinData.h"
#include "content/SkinDataBase.h"

namespace Velmora2::Castomization {

// The worn outfit: GUIDs of catalogue skins, stored as {"_savedGuid":[...]} under the
// catalogue's save key. The usual way to get the current outfit: construct it, and if
// TryLoad() is false, SetupDefault().
class SavedSkins {
public:
    // Starts with exactly the catalogue's permanent skins.
    explicit SavedSkins(const SkinDataBase& dataBase);

    void AddSkin(const SkinData& skin);     // once per GUID
    void RemoveSkin(const SkinData& skin);
    // Takes off every worn skin of the category.
    void RemoveAllSkinByKey(const std::string& skinKey);
    // The worn skins in catalogue order; GUIDs the catalogue does not know are left out.
    std::vector<const SkinData*> Data() const;

    void Save() const;
    // False when nothing is stored, or when the stored text is damaged (an error says what);
    // the outfit is then unchanged.
    bool TryLoad();
    // Adds the catalogue's default preset to what is worn.
    void SetupDefault();

    const std::vector<std::string>& SavedGuid() const { return _savedGuid; }
    const SkinDataBase& DataBase() const { return *_dataBase; }

private:
    std::vector<std::string> _savedGuid;
    const SkinDataBase* _dataBase;
};

}  // namespace Velmora2::Castomization
