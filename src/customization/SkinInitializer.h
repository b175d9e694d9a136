#pragma once
#include "customization/SavedSkins.h"
#include "content/SkinDataBase.h"
#include "content/SkinPreset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class SkeletonAnimation;
}

namespace Velmora2::Castomization {

// Dresses the heroine of a chapter scene: in the saved outfit each time it is enabled (one
// frame later), and in story outfits merged over the saved one.
//
// Wiring: add it to the heroine's node after her platform::SkeletonAnimation, passing the
// catalogue to the constructor (or SetDataBase before the node becomes active). The catalogue
// belongs to the loaded StoryContent, which the scene keeps alive. Without a catalogue or a
// skeleton every operation logs an error and leaves the heroine as she is.
class SkinInitializer : public platform::Component {
public:
    SkinInitializer() = default;
    explicit SkinInitializer(const SkinDataBase* dataBase) : _dataBase(dataBase) {}

    void SetDataBase(const SkinDataBase* dataBase) { _dataBase = dataBase; }
    const SkinDataBase* DataBase() const { return _dataBase; }
    platform::SkeletonAnimation* SkeletonAnimation() const;

    // Waits one frame, then dresses the heroine in the outfit stored at that moment. Safe to
    // host on another component: it does nothing if this one is gone by then.
    platform::Routine ReloadSavedSkin();
    void Initialize(const SavedSkins& savedSkins);
    // The preset's skins replace the current outfit's skins of the same categories; the result
    // is saved and worn. Names the catalogue lacks are skipped.
    void MergePresetWithSave(const SkinPreset* preset);
    // The same merge, worn but not saved (a preview).
    void MergePreset(const SkinPreset* preset);
    // Exactly the preset's skins, in preset order, without the catalogue and without saving.
    void LoadPreset(const SkinPreset* preset);

    // The saved outfit, or the catalogue's default outfit when nothing (readable) is stored.
    SavedSkins CurrentOutfit() const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool Ready(const char* operation);
    void Merge(const SkinPreset* preset, bool save);

    const SkinDataBase* _dataBase = nullptr;
    mutable platform::Ref<platform::SkeletonAnimation> _skeletonAnimation;
};

}  // namespace Velmora2::Castomization
