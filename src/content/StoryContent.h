#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Containers.h"
#include "content/SkinDataBase.h"
#include "content/SkinPreset.h"
#include "content/AudioData.h"
#include "content/BackgroundMovementData.h"
#include "content/BackgroundSpineEffect.h"
#include "content/BackgroundsData.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "content/SkinChangerUnit.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"

// Every asset of one load, owned here. Assets refer to each other through plain const pointers
// into this catalogue (parts and units may refer to each other in cycles, which shared
// ownership could not free); they stay valid for as long as the catalogue lives, so hold the
// catalogue itself as std::shared_ptr<const StoryContent> wherever an asset is kept.
class StoryContent {
public:
    StoryContent() = default;
    StoryContent(const StoryContent&) = delete;
    StoryContent& operator=(const StoryContent&) = delete;

    // Assets by name; none when absent.
    const StoryUnit* FindUnit(std::string_view name) const { return Find(_units, name); }
    const StoryPart* FindPart(std::string_view name) const { return Find(_parts, name); }
    const StoryChapter* FindChapter(std::string_view name) const { return Find(_chapters, name); }
    const ForkData* FindForkData(std::string_view name) const { return Find(_forkData, name); }
    const ForkPart* FindForkPart(std::string_view name) const { return Find(_forkParts, name); }
    const BackgroundsData* FindBackgroundsData(std::string_view name) const { return Find(_backgrounds, name); }
    const BackgroundMovementData* FindMovement(std::string_view name) const { return Find(_movements, name); }
    const BackgroundSpineEffect* FindSpineEffect(std::string_view name) const { return Find(_effects, name); }
    const AudioData* FindAudioData(std::string_view name) const { return Find(_audio, name); }
    const Velmora2::Castomization::SkinDataBase* FindSkinDataBase(std::string_view name) const { return Find(_skinBases, name); }
    const Velmora2::Castomization::SkinPreset* FindSkinPreset(std::string_view name) const { return Find(_skinPresets, name); }

    // Chapters in the order they were read (file order, then authored order).
    const std::vector<const StoryChapter*>& Chapters() const { return _chapterOrder; }
    size_t UnitCount() const { return _units.list.size(); }
    // Every asset of a kind, in the order read (for checks over the whole content).
    const std::vector<StoryUnit*>& Units() const { return _units.list; }
    const std::vector<BackgroundsData*>& BackgroundLists() const { return _backgrounds.list; }
    const std::vector<BackgroundSpineEffect*>& SpineEffects() const { return _effects.list; }
    const std::vector<AudioData*>& ClipLists() const { return _audio.list; }
    const std::vector<Velmora2::Castomization::SkinDataBase*>& SkinDataBases() const { return _skinBases.list; }
    size_t PartCount() const { return _parts.list.size(); }

private:
    friend class StoryContentLoader;

    // Assets of one kind are built in blocks rather than one allocation each: a chapter has
    // thousands of units.
    template <class T>
    using Store = platform::BlockStore<T>;

    template <class T>
    struct Family {
        std::vector<T*> list;  // in declaration order; owned by a Store
        platform::NameIndex<T> byName;
    };
    template <class T>
    static const T* Find(const Family<T>& family, std::string_view name) {
        return family.byName.Find(name);
    }

    // Declared first, so freed after everything that points into them.
    Store<StoryUnit> _storyUnits;
    Store<VariantUnit> _variantUnits;
    Store<SkinChangerUnit> _skinChangerUnits;
    Store<StoryPart> _partStore;
    Store<StoryChapter> _chapterStore;
    Store<ForkData> _forkDataStore;
    Store<ForkPart> _forkPartStore;
    Store<BackgroundsData> _backgroundStore;
    Store<BackgroundMovementData> _movementStore;
    Store<BackgroundSpineEffect> _effectStore;
    Store<AudioData> _audioStore;
    Store<Velmora2::Castomization::SkinDataBase> _skinBaseStore;
    Store<Velmora2::Castomization::SkinPreset> _skinPresetStore;

    Family<StoryUnit> _units;
    Family<StoryPart> _parts;
    Family<StoryChapter> _chapters;
    Family<ForkData> _forkData;
    Family<ForkPart> _forkParts;
    Family<BackgroundsData> _backgrounds;
    Family<BackgroundMovementData> _movements;
    Family<BackgroundSpineEffect> _effects;
    Family<AudioData> _audio;
    Family<Velmora2::Castomization::SkinDataBase> _skinBases;
    Family<Velmora2::Castomization::SkinPreset> _skinPresets;
    std::vector<const StoryChapter*> _chapterOrder;

};
