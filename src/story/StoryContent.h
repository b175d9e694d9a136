#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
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
#include "story/SkinChangerUnit.h"
#include "story/StoryUnit.h"
#include "story/VariantUnit.h"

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
    // thousands of units, and both loading and freeing them used to be mostly malloc and free.
    template <class T>
    class Store {
    public:
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        ~Store() {
            for (size_t b = blocks_.size(); b-- > 0;) {
                T* items = Items(b);
                for (size_t i = (b + 1 == blocks_.size() ? used_ : kBlock); i-- > 0;) items[i].~T();
            }
        }
        T* Make() {
            if (blocks_.empty() || used_ == kBlock) {
                blocks_.emplace_back(new Slot[kBlock]);
                used_ = 0;
            }
            return new (Items(blocks_.size() - 1) + used_++) T();
        }

    private:
        static constexpr size_t kBlock = 128;
        struct alignas(T) Slot {
            unsigned char bytes[sizeof(T)];
        };
        T* Items(size_t b) { return std::launder(reinterpret_cast<T*>(blocks_[b].get())); }
        std::vector<std::unique_ptr<Slot[]>> blocks_;
        size_t used_ = 0;
    };

    // Names to assets, open addressing over views of the assets' own names: one flat array
    // instead of a node per name.
    template <class T>
    class NameIndex {
    public:
        const T* Find(std::string_view name) const {
            if (slots_.empty()) return nullptr;
            const size_t mask = slots_.size() - 1;
            for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
                const Entry& e = slots_[i];
                if (!e.asset) return nullptr;
                if (e.name.size() == name.size() && e.name == name) return e.asset;
            }
        }
        // False when the name is taken.
        bool Insert(std::string_view name, const T* asset) {
            if ((count_ + 1) * 4 > slots_.size() * 3) Grow(std::max<size_t>(16, slots_.size() * 2));
            if (!Place(name, asset)) return false;
            ++count_;
            return true;
        }
        void Reserve(size_t n) {
            size_t want = 16;
            while (want * 3 < n * 4 + 4) want *= 2;
            if (want > slots_.size()) Grow(want);
        }

    private:
        struct Entry {
            std::string_view name;
            const T* asset = nullptr;
        };
        bool Place(std::string_view name, const T* asset) {
            const size_t mask = slots_.size() - 1;
            for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
                Entry& e = slots_[i];
                if (!e.asset) {
                    e = {name, asset};
                    return true;
                }
                if (e.name == name) return false;
            }
        }
        void Grow(size_t size) {
            std::vector<Entry> old = std::move(slots_);
            slots_.assign(size, Entry{});
            for (const Entry& e : old)
                if (e.asset) Place(e.name, e.asset);
        }
        std::vector<Entry> slots_;  // size a power of two, at most three quarters full
        size_t count_ = 0;
    };

    template <class T>
    struct Family {
        std::vector<T*> list;  // in declaration order; owned by a Store
        NameIndex<T> byName;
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
