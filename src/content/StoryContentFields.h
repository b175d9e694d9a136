/*
 * Lists, as compile-time tables, which section of a content file holds which kind of asset and
 * which members of an asset point at other assets. Two lookup classes regroup the tables by name
 * length, so a member name is first narrowed by its size and then compared. A lookup gives a table
 * entry, or null for a name that isn't listed. Both classes are filled in their constructors and
 * only read afterwards. A new unit field needs its row here and a matching branch where its value
 * is stored.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/JsonDocument.h"

// The tables the content loader reads by: the asset families and the file sections that hold
// them, the fields that refer to other assets, and the fields of a unit.
namespace content_loading {

enum class Family { Unit, Part, Chapter, ForkData, ForkPart, Backgrounds, Movement, Effect, Audio, SkinBase, SkinPreset };
// The unit classes share Family::Unit, so this decides the casts in FillUnit: SkinChanger is
// filled as a VariantUnit as well.
enum class UnitType { Story, Variant, SkinChanger };

const char* FamilyName(Family f);

struct Section {
    std::string_view name;
    Family family;
    // Tells units apart; the rows of other families hold Story just to fill the field.
    UnitType unitType;
};
inline constexpr Section kSections[] = {
    {"StoryChapter", Family::Chapter, UnitType::Story},
    {"StoryPart", Family::Part, UnitType::Story},
    {"StoryUnit", Family::Unit, UnitType::Story},
    {"VariantUnit", Family::Unit, UnitType::Variant},
    {"SkinChangerUnit", Family::Unit, UnitType::SkinChanger},
    {"ForkData", Family::ForkData, UnitType::Story},
    {"ForkPart", Family::ForkPart, UnitType::Story},
    {"BackgroundsData", Family::Backgrounds, UnitType::Story},
    {"BackgroundMovementData", Family::Movement, UnitType::Story},
    {"BackgroundSpineEffect", Family::Effect, UnitType::Story},
    {"AudioData", Family::Audio, UnitType::Story},
    {"SkinDataBase", Family::SkinBase, UnitType::Story},
    {"SkinPreset", Family::SkinPreset, UnitType::Story},
};

// Fields that refer to other assets; an entry written as an object is an inline asset.
struct ReferenceField {
    Family owner;
    std::string_view field;
    // Must be the family that the Fill method passes to Resolve for this field, since an inline
    // asset is cast to that method's type.
    Family target;
    bool list;
};
// SkinBase and SkinPreset point at each other, so there is no order in which every target is
// complete before its user. _nextParts and _availableSkinPresets are listed for units in general;
// FillUnit turns them down for unit types that lack them.
inline constexpr ReferenceField kReferences[] = {
    {Family::Unit, "_bgData", Family::Backgrounds, false},
    {Family::Unit, "_bgMoveData", Family::Movement, false},
    {Family::Unit, "_bgSpineEffect", Family::Effect, false},
    {Family::Unit, "_soundEffectsData", Family::Audio, false},
    {Family::Unit, "_backgroundMusicData", Family::Audio, false},
    {Family::Unit, "_skin", Family::SkinPreset, false},
    {Family::Unit, "_nextParts", Family::Part, true},
    {Family::Unit, "_availableSkinPresets", Family::SkinPreset, true},
    {Family::Part, "_units", Family::Unit, true},
    {Family::Part, "_forkData", Family::ForkData, false},
    {Family::Part, "_forkPart", Family::ForkPart, false},
    {Family::Chapter, "_storyParts", Family::Part, true},
    {Family::ForkPart, "_firstLineFork", Family::Part, false},
    {Family::ForkPart, "_secondLineFork", Family::Part, false},
    {Family::SkinBase, "_defaultSkinPreset", Family::SkinPreset, false},
    {Family::SkinPreset, "_dataBase", Family::SkinBase, false},
};

// The reference fields of one family, looked up for every member of every asset: grouped by
// name length, so most members are passed over without comparing a single name.
class ReferenceTable {
public:
    ReferenceTable() {
        // The stored pointers stay valid because kReferences has static storage. For example,
        // _bgData has 7 characters and lands in the Unit row at slot 7.
        for (const ReferenceField& r : kReferences) {
            byLength_[static_cast<size_t>(r.owner)][r.field.size()].push_back(&r);
        }
    }
    const ReferenceField* Find(Family family, std::string_view key) const {
        // Long names must leave before their size is used as an index. An empty key is fine: it
        // selects slot 0, which holds nothing.
        if (key.size() >= kLongest) return nullptr;
        for (const ReferenceField* r : byLength_[static_cast<size_t>(family)][key.size()])
            if (platform::JsonNameEquals(r->field, key)) return r;
        return nullptr;
    }

private:
    // Exclusive limit: slots 0 to 31 exist, and the check below turns a longer name in the table
    // into a compile error instead of a write outside the array.
    static constexpr size_t kLongest = 32;
    static_assert([] {
        for (const ReferenceField& r : kReferences)
            if (r.field.size() >= kLongest) return false;
        return true;
    }());
    // Sized from the last enumerator of Family; a family added after SkinPreset needs this bound
    // moved with it.
    std::vector<const ReferenceField*> byLength_[static_cast<size_t>(Family::SkinPreset) + 1][kLongest];
};

const ReferenceTable& References();

enum class UnitField {
    LocalizationKeys, Phrases, Types, Emotions, BgData, UnitBackground, Character, ShowOnStart,
    HideOnFinish, FadeIn, FadeOut, LastUnitInPart, BgMoveData, BgSpineEffect, SoundEffectsData,
    SoundEffect, PlaySoundOnFinish, BackgroundMusicData, Music, Skin, FirebaseKeys,
    NeedTutorial, Background, Type, PreparedNames, ReflectedLight, IndividualEmotions,
    // VariantUnit
    RewardButtons, Price, PushUpKey, NextParts,
    // SkinChangerUnit
    SkinPresets,
};

struct UnitFieldName {
    std::string_view name;
    UnitField field;
};
// One list serves the three unit types, so a match only says that some unit type knows the name;
// FillUnit decides whether this unit may have it.
inline constexpr UnitFieldName kUnitFields[] = {
    {"LocalizationKeys", UnitField::LocalizationKeys},
    {"Phrases", UnitField::Phrases},
    {"_types", UnitField::Types},
    {"_emotions", UnitField::Emotions},
    {"_bgData", UnitField::BgData},
    {"UnitBackground", UnitField::UnitBackground},
    {"_character", UnitField::Character},
    {"_showCharacterOnStart", UnitField::ShowOnStart},
    {"_hideCharacterOnFinish", UnitField::HideOnFinish},
    {"_fadeIn", UnitField::FadeIn},
    {"_fadeOut", UnitField::FadeOut},
    {"_lastUnitInPart", UnitField::LastUnitInPart},
    {"_bgMoveData", UnitField::BgMoveData},
    {"_bgSpineEffect", UnitField::BgSpineEffect},
    {"_soundEffectsData", UnitField::SoundEffectsData},
    {"SoundEffect", UnitField::SoundEffect},
    {"_playSoundOnFinish", UnitField::PlaySoundOnFinish},
    {"_backgroundMusicData", UnitField::BackgroundMusicData},
    {"Music", UnitField::Music},
    {"_skin", UnitField::Skin},
    {"_firebaseAnalyticsKeys", UnitField::FirebaseKeys},
    {"_needCustomizationTutorial", UnitField::NeedTutorial},
    {"_background", UnitField::Background},
    {"_type", UnitField::Type},
    {"_backgroundNames", UnitField::PreparedNames},
    {"_soundEffectName", UnitField::PreparedNames},
    {"_musicName", UnitField::PreparedNames},
    {"_reflectedLight", UnitField::ReflectedLight},
    {"_individualEmotions", UnitField::IndividualEmotions},
    {"_rewardButtonsTypes", UnitField::RewardButtons},
    {"_price", UnitField::Price},
    {"_pushUpLocalizationKey", UnitField::PushUpKey},
    {"_nextParts", UnitField::NextParts},
    {"_availableSkinPresets", UnitField::SkinPresets},
};

// Asked for every member of every unit: names are grouped by length, so a lookup compares
// one or two names instead of hashing.
class UnitFieldTable {
public:
    UnitFieldTable() {
        for (const UnitFieldName& f : kUnitFields) byLength_[f.name.size()].push_back(f);
    }
    // Returns a pointer into the table's own buckets, good as long as the table lives. For _price,
    // length 6 selects _types and _price, and the second one matches.
    const UnitField* Find(std::string_view key) const {
        if (key.size() >= kLongest) return nullptr;
        for (const UnitFieldName& f : byLength_[key.size()])
            if (platform::JsonNameEquals(f.name, key)) return &f.field;
        return nullptr;
    }

private:
    // The longest name listed, _needCustomizationTutorial, has 26 characters; one of 32 or more
    // stops the build.
    static constexpr size_t kLongest = 32;
    static_assert([] {
        for (const UnitFieldName& f : kUnitFields)
            if (f.name.size() >= kLongest) return false;
        return true;
    }());
    std::vector<UnitFieldName> byLength_[kLongest];
};

const UnitFieldTable& UnitFields();

// Names come from the files: NUL and control bytes are printed escaped.
std::string Quoted(std::string_view s);

}  // namespace content_loading
