#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/SkinData.h"
#include "content/SkinDataBase.h"
#include "content/SkinPreset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class SkeletonAnimation;
}

namespace Velmora2::Castomization {

// The wardrobe's working selection: one skin per category shown on the heroine, rebuilt after
// every pick and written back as the saved outfit on leaving, with unpaid picks falling back to
// what was worn on entry.
//
// Wiring: construct with the catalogue, the wardrobe's heroine skeleton and the default preset
// (may be null), or set them before the node becomes active. The selection is loaded on the
// first frame.
class SkinChanger : public platform::Component {
public:
    // Category -> skin name, in insertion order; replacing a value keeps its position.
    class SkinMap {
    public:
        const std::string* Find(std::string_view category) const;
        // Adds the category at the end, or replaces its value where it is.
        void Set(const std::string& category, const std::string& name);
        bool empty() const { return _entries.empty(); }
        void Clear() { _entries.clear(); }
        const std::vector<std::pair<std::string, std::string>>& Entries() const { return _entries; }
    private:
        std::vector<std::pair<std::string, std::string>> _entries;
    };

    SkinChanger() = default;
    SkinChanger(const SkinDataBase* dataBase, platform::SkeletonAnimation* skeletonAnimation,
                const SkinPreset* defaultPreset);

    void SetDataBase(const SkinDataBase* dataBase) { _dataBase = dataBase; }
    void SetSkeletonAnimation(platform::SkeletonAnimation* skeletonAnimation);
    void SetDefaultPreset(const SkinPreset* preset) { _defaultPreset = preset; }

    void InitializeSkins();
    void SelectSkin(const SkinData& skinData);
    void SaveSkins();
    void ResetSkins();
    void RebuildSkin();

    const SkinMap& SelectedSkins() const { return _selectedSkins; }
    const SkinMap& EnterSkins() const { return _enterSkins; }

protected:
    void Start() override;

private:
    bool HasDataBase(const char* operation) const;

    const SkinDataBase* _dataBase = nullptr;
    platform::Ref<platform::SkeletonAnimation> _skeletonAnimation;
    const SkinPreset* _defaultPreset = nullptr;
    SkinMap _selectedSkins;
    SkinMap _enterSkins;
};

}  // namespace Velmora2::Castomization
