#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "customization/SkinDataBase.h"
#include "customization/SkinPreset.h"
#include "stage/AudioData.h"
#include "stage/BackgroundMovementData.h"
#include "stage/BackgroundSpineEffect.h"
#include "stage/BackgroundsData.h"
#include "story/ForkData.h"
#include "story/ForkPart.h"
#include "story/StoryChapter.h"
#include "story/StoryPart.h"
#include "story/StoryUnit.h"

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
    size_t PartCount() const { return _parts.list.size(); }

private:
    friend class StoryContentLoader;

    template <class T>
    struct Family {
        std::vector<std::unique_ptr<T>> list;
        std::unordered_map<std::string_view, const T*> byName;  // views into the assets' names
    };
    template <class T>
    static const T* Find(const Family<T>& family, std::string_view name) {
        auto it = family.byName.find(name);
        return it == family.byName.end() ? nullptr : it->second;
    }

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
