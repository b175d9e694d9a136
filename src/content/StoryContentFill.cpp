/*
 * Turns the JSON of each declared asset into the members of its object. Fill picks a method by
 * family; that method lets ForEachField hand it one member at a time, stores the value through a
 * Read or Resolve helper, and then checks for required fields where there are some. The asset
 * objects must exist, with names and inline declarations registered, before the first Fill,
 * because Resolve hands out pointers to targets that may not be filled yet. A bad value is
 * reported and the walk goes on, so one load can show many problems.
 */
#include "content/StoryContentReader.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "content/SkinChangerUnit.h"
#include "content/VariantUnit.h"
#include "foundation/ChoiceKinds.h"

using Velmora2::Castomization::SkinData;
using Velmora2::Castomization::SkinDataBase;
using Velmora2::Castomization::SkinPreset;
using content_loading::Family;
using content_loading::Quoted;
using platform::JsonDocument;
using platform::JsonNameEquals;
using platform::JsonPath;
using Value = JsonDocument::Value;
using content_loading::FamilyName;
using content_loading::UnitField;
using content_loading::UnitFields;
using content_loading::UnitType;

// On failure the target keeps the value it had. Callers may ignore the result, since the problem
// has already been reported here.
bool StoryContentLoader::Reader::ReadBool(uint32_t f, Value v, const JsonPath& p, bool& out) {
    if (!v.IsBool()) { Mistyped(f, p, "true or false", v); return false; }
    out = v.AsBool();
    return true;
}

bool StoryContentLoader::Reader::ReadString(uint32_t f, Value v, const JsonPath& p, std::string& out, bool nullIsEmpty) {
    // With nullIsEmpty, null is a valid way to write no text; without it, null falls through to
    // the type error.
    if (nullIsEmpty && v.IsNull()) { out.clear(); return true; }
    if (!v.IsString()) { Mistyped(f, p, "a string", v); return false; }
    out = std::string(v.AsString());
    return true;
}

// Bad items are reported and dropped: ["a", 5, "b"] gives a and b, a problem at index 1, and
// false. Later items move down, so positions match the JSON only on success. A value that isn't an
// array leaves the old list in place.
bool StoryContentLoader::Reader::ReadStringList(uint32_t f, Value v, const JsonPath& p, std::vector<std::string>& out) {
    if (!v.IsArray()) { Mistyped(f, p, "an array of strings", v); return false; }
    out.clear();
    out.reserve(v.size());
    bool ok = true;
    for (uint32_t i = 0; i < v.size(); ++i) {
        Value item = v.Item(i);
        if (!item.IsString()) { Mistyped(f, p.Child(int64_t{i}), "a string", item); ok = false; continue; }
        out.emplace_back(item.AsString());
    }
    return ok;
}

bool StoryContentLoader::Reader::ReadInt(uint32_t f, Value v, const JsonPath& p, int& out) {
    if (!v.IsNumber()) { Mistyped(f, p, "a whole number", v); return false; }
    if (!v.IsWholeNumber()) { Problem(f, p, "expected a whole number, found a fraction"); return false; }
    const double d = v.AsDouble();
    // A double holds every 32-bit integer exactly, so the comparison is precise at the limits:
    // 2147483647 is not above the maximum, 2147483648 is. Values of kind Unsigned are turned away
    // whatever they are.
    if (v.kind() == JsonDocument::Kind::Unsigned || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max()) {
        Problem(f, p, "the number is outside the range of a 32-bit integer");
        return false;
    }
    // A whole number may be stored as a floating value; the range check above is what makes its
    // cast to int well defined.
    out = v.kind() == JsonDocument::Kind::Integer ? static_cast<int>(v.AsInt64()) : static_cast<int>(d);
    return true;
}

bool StoryContentLoader::Reader::ReadFloat(uint32_t f, Value v, const JsonPath& p, float& out) {
    if (!v.IsNumber()) { Mistyped(f, p, "a number", v); return false; }
    const double d = v.AsDouble();
    // Tested before the cast, because converting a double outside the range of float is undefined
    // behaviour in C++. 1e39 is refused, as the largest float is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Problem(f, p, "the number is too large for a 32-bit float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

template <class E>
bool StoryContentLoader::Reader::ReadEnum(uint32_t f, Value v, const JsonPath& p, const char* enumName, E& out) {
    if (v.IsString()) {
        if (ConstantKeys::TryParse(v.AsString(), out)) return true;
        Problem(f, p, Quoted(v.AsString()) + " is not a value of " + enumName);
        return false;
    }
    if (v.IsNumber()) {
        int number = 0;
        // ReadInt has already reported the problem, so this returns quietly to avoid a second
        // message for one value.
        if (!ReadInt(f, v, p, number)) return false;
        if (!ConstantKeys::IsDefined(static_cast<E>(number))) {
            Problem(f, p, std::to_string(number) + " is not a value of " + enumName);
            return false;
        }
        out = static_cast<E>(number);
        return true;
    }
    Problem(f, p, std::string("expected a ") + enumName + " value name or number, found " + v.KindName());
    return false;
}

template <class List>
bool StoryContentLoader::Reader::ReadEnumList(uint32_t f, Value v, const JsonPath& p, const char* enumName, List& out) {
    using E = typename List::value_type;
    if (!v.IsArray()) { Mistyped(f, p, (std::string("an array of ") + enumName + " values").c_str(), v); return false; }
    out.clear();
    out.reserve(v.size());
    bool ok = true;
    for (uint32_t i = 0; i < v.size(); ++i) {
        E e{};
        // A rejected item leaves no gap: with three items and a bad second one, the third ends up
        // at index 1.
        if (ReadEnum(f, v.Item(i), p.Child(int64_t{i}), enumName, e)) out.push_back(e);
        else ok = false;
    }
    return ok;
}

// A reference: an asset name, an inline asset, or null for none where none is allowed.
template <class T>
const T* StoryContentLoader::Reader::Resolve(Family target, const StoryContent::Family<T>& family, uint32_t f,
                                             Value v, const JsonPath& p, bool allowNone) {
    // Null here means that none was asked for; null from the paths below goes with a reported
    // problem. The pointer alone doesn't tell the caller which it was.
    if (v.IsNull() && allowNone) return nullptr;
    if (v.IsString()) {
        const T* found = StoryContent::Find(family, v.AsString());
        if (!found) Problem(f, p, std::string("there is no ") + FamilyName(target) + " named " + Quoted(v.AsString()));
        else NeedFileOf(f, found);
        return found;
    }
    if (v.IsObject()) {
        // Not declared: the reason was reported at declaration.
        const std::vector<uint32_t>& inlineOf = inlineOf_[f];
        if (inlineOf.empty() || inlineOf[v.id()] == kNone) return nullptr;
        // The cast is unchecked: it holds only if this value was declared with the family that T
        // belongs to, so the field's target in kReferences must match the one passed here.
        return static_cast<const T*>(decls_[inlineOf[v.id()]].asset);
    }
    Mistyped(f, p, (std::string("the name of a ") + FamilyName(target) + " or an inline one" + (allowNone ? ", or null" : "")).c_str(), v);
    return nullptr;
}

// Null is not accepted inside a list, so the stored pointers are non-null. Unresolved entries are
// left out and make the result false; an empty array is valid, and repeated references are kept.
template <class T>
bool StoryContentLoader::Reader::ResolveList(Family target, const StoryContent::Family<T>& family, uint32_t f,
                                             Value v, const JsonPath& p, std::vector<const T*>& out) {
    if (!v.IsArray()) { Mistyped(f, p, (std::string("an array of ") + FamilyName(target) + " references").c_str(), v); return false; }
    out.clear();
    out.reserve(v.size());
    bool ok = true;
    for (uint32_t i = 0; i < v.size(); ++i) {
        const T* item = Resolve(target, family, f, v.Item(i), p.Child(int64_t{i}), false);
        if (item) out.push_back(item);
        else ok = false;
    }
    return ok;
}

// Walks the members of an asset object; `field` returns false for a name it does not know.
template <class Handler>
void StoryContentLoader::Reader::ForEachField(const Decl& d, const JsonPath& base, Handler&& field) {
    for (uint32_t i = 0; i < d.json.size(); ++i) {
        std::string_view key = d.json.KeyAt(i);
        // An inline asset carries these two members beside its fields. In any other asset they go
        // to the handler like the rest and are reported if it doesn't know them.
        if (d.isInline && (key == "name" || key == "type")) continue;
        JsonPath p = base.Child(key);
        // The handler must return true for a known field even when its value was bad; false would
        // add an unknown-field message to the one already given.
        if (!field(key, d.json.Item(i), p))
            Problem(d.file, p, "unknown field " + Quoted(key) + " in a " +
                                   (d.family == Family::Unit ? UnitTypeName(d.unitType) : FamilyName(d.family)));
    }
}

// Points at the asset itself, since an absent field has no place of its own in the JSON. A null
// why leaves out the explanation after the semicolon.
void StoryContentLoader::Reader::Missing(const Decl& d, const char* field, const char* why) {
    Problem(d.file, BaseOf(d),
            std::string("the field ") + Quoted(field) + " is missing" + (why ? std::string("; ") + why : std::string()));
}

void StoryContentLoader::Reader::Fill(const Decl& d) {
    // d.asset must be an object of the type that belongs to d.family, because each method casts it
    // without a check. With no default case, a compiler can warn when a new family isn't handled.
    switch (d.family) {
        case Family::Unit: FillUnit(d); break;
        case Family::Part: FillPart(d); break;
        case Family::Chapter: FillChapter(d); break;
        case Family::ForkData: FillForkData(d); break;
        case Family::ForkPart: FillForkPart(d); break;
        case Family::Backgrounds: FillBackgrounds(d); break;
        case Family::Movement: FillMovement(d); break;
        case Family::Effect: FillEffect(d); break;
        case Family::Audio: FillAudio(d); break;
        case Family::SkinBase: FillSkinBase(d); break;
        case Family::SkinPreset: FillSkinPreset(d); break;
    }
}

// Fills the common fields through unit and the extra ones through variant and skinChanger, which
// are null when the unit's type has no such fields. Rules between fields are checked after the
// walk, since JSON members can come in any order.
void StoryContentLoader::Reader::FillUnit(const Decl& d) {
    auto* unit = static_cast<StoryUnit*>(d.asset);
    auto* variant = d.unitType != UnitType::Story ? static_cast<VariantUnit*>(unit) : nullptr;
    auto* skinChanger = d.unitType == UnitType::SkinChanger ? static_cast<SkinChangerUnit*>(unit) : nullptr;
    const uint32_t f = d.file;
    StoryContent& c = *content_;
    const JsonPath base = BaseOf(d);
    const auto& fields = UnitFields();
    // Set from the result of the read and not from mere presence, so a name of the wrong type
    // doesn't also set off the background check below.
    bool hasBackgroundName = false, hasBackground = false;
    ForEachField(d, base, [&](std::string_view key, Value v, const JsonPath& p) {
        const UnitField* field = fields.Find(key);
        if (!field) return false;
        switch (*field) {
            case UnitField::LocalizationKeys: ReadStringList(f, v, p, unit->LocalizationKeys); break;
            case UnitField::Phrases: ReadStringList(f, v, p, unit->Phrases); break;
            case UnitField::Types: ReadEnumList(f, v, p, "PhraseTypes", unit->_types); break;
            case UnitField::Emotions: ReadEnumList(f, v, p, "Emotions", unit->_emotions); break;
            case UnitField::BgData: unit->_bgData = Resolve(Family::Backgrounds, c._backgrounds, f, v, p, true); break;
            case UnitField::UnitBackground: hasBackgroundName = ReadString(f, v, p, unit->UnitBackground); break;
            case UnitField::Character: ReadEnum(f, v, p, "Characters", unit->_character); break;
            case UnitField::ShowOnStart: ReadBool(f, v, p, unit->_showCharacterOnStart); break;
            case UnitField::HideOnFinish: ReadBool(f, v, p, unit->_hideCharacterOnFinish); break;
            case UnitField::FadeIn: ReadBool(f, v, p, unit->_fadeIn); break;
            case UnitField::FadeOut: ReadBool(f, v, p, unit->_fadeOut); break;
            case UnitField::LastUnitInPart: ReadBool(f, v, p, unit->_lastUnitInPart); break;
            case UnitField::BgMoveData: unit->_bgMoveData = Resolve(Family::Movement, c._movements, f, v, p, true); break;
            case UnitField::BgSpineEffect: unit->_bgSpineEffect = Resolve(Family::Effect, c._effects, f, v, p, true); break;
            case UnitField::SoundEffectsData: unit->_soundEffectsData = Resolve(Family::Audio, c._audio, f, v, p, true); break;
            case UnitField::SoundEffect: ReadString(f, v, p, unit->SoundEffect, true); break;
            case UnitField::PlaySoundOnFinish: ReadBool(f, v, p, unit->_playSoundOnFinish); break;
            case UnitField::BackgroundMusicData: unit->_backgroundMusicData = Resolve(Family::Audio, c._audio, f, v, p, true); break;
            case UnitField::Music: ReadString(f, v, p, unit->Music, true); break;
            case UnitField::Skin: unit->_skin = Resolve(Family::SkinPreset, c._skinPresets, f, v, p, true); break;
            case UnitField::FirebaseKeys: ReadStringList(f, v, p, unit->_firebaseAnalyticsKeys); break;
            case UnitField::NeedTutorial: ReadBool(f, v, p, unit->_needCustomizationTutorial); break;
            case UnitField::Background: hasBackground = ReadEnum(f, v, p, "Backgrounds", unit->_background); break;
            case UnitField::Type: ReadEnum(f, v, p, "PhraseTypes", unit->_type); break;
            // Listed as known so that the message can give the reason instead of calling the name
            // unknown. Nothing is stored.
            case UnitField::PreparedNames:
                Problem(f, p, Quoted(key) + " is filled from the unit's catalogues when it is loaded; leave it out");
                break;
            case UnitField::ReflectedLight: ReadStringList(f, v, p, unit->_reflectedLight); break;
            case UnitField::IndividualEmotions: ReadStringList(f, v, p, unit->_individualEmotions); break;
            case UnitField::RewardButtons:
                // Returning false makes ForEachField report the name as unknown for this unit
                // type, so a Story unit can't hold rewards. The other variant fields do the same.
                if (!variant) return false;
                ReadEnumList(f, v, p, "RewardButtons", variant->_rewardButtonsTypes);
                break;
            case UnitField::Price: {
                if (!variant) return false;
                if (!v.IsArray()) { Mistyped(f, p, "an array of whole numbers", v); break; }
                // Sized up front so that prices keep their index: [100, "x", 50] becomes 100, 0,
                // 50, and the last price still belongs to choice 2. Dropping the bad entry would
                // shift it to choice 1.
                variant->_price.assign(v.size(), 0);
                for (uint32_t i = 0; i < v.size(); ++i) ReadInt(f, v.Item(i), p.Child(int64_t{i}), variant->_price[i]);
                break;
            }
            case UnitField::PushUpKey:
                if (!variant) return false;
                ReadString(f, v, p, variant->_pushUpLocalizationKey, true);
                break;
            case UnitField::NextParts:
                if (!variant) return false;
                ResolveList(Family::Part, c._parts, f, v, p, variant->_nextParts);
                break;
            case UnitField::SkinPresets:
                if (!skinChanger) return false;
                ResolveList(Family::SkinPreset, c._skinPresets, f, v, p, skinChanger->_availableSkinPresets);
                break;
        }
        return true;
    });

    // What loading would silently throw away is refused instead.
    if (!unit->LocalizationKeys.empty() && unit->LocalizationKeys.size() != unit->Phrases.size())
        Problem(f, base.Child("LocalizationKeys"), "has " + std::to_string(unit->LocalizationKeys.size()) +
                                                       " keys but the unit has " + std::to_string(unit->Phrases.size()) +
                                                       " phrases; give every phrase one key");
    // The other half of the rule above: two keys for three phrases are caught there, no keys for
    // three phrases here. An empty array counts as missing; a unit with neither phrases nor keys
    // passes both.
    if (unit->LocalizationKeys.empty() && !unit->Phrases.empty())
        Missing(d, "LocalizationKeys", "every phrase needs a localization key");
    // Without _bgData the name is accepted only when it repeats _background, because then both
    // mean the same picture. hasBackground is needed as well, or the name could match a value that
    // the JSON didn't set.
    if (!unit->_bgData && hasBackgroundName &&
        !(hasBackground && unit->UnitBackground == ConstantKeys::ToString(unit->_background)))
        Problem(f, base.Child("UnitBackground"), "is set without \"_bgData\"; the unit would show the picture of \"_background\" instead");
    if (!unit->_soundEffectsData && !unit->SoundEffect.empty())
        Problem(f, base.Child("SoundEffect"), "is set without \"_soundEffectsData\", so it would never play");
    if (!unit->_backgroundMusicData && !unit->Music.empty())
        Problem(f, base.Child("Music"), "is set without \"_backgroundMusicData\", so it would never play");
    if (variant) {
        // Phrase, reward type and price with the same index describe one choice, and the loop ends
        // with the shorter of types and phrases. With two types and one price, choice 1 is
        // reported if its kind requires a price. The test is on position only, so an entry of 0
        // counts as present.
        for (size_t i = 0; i < variant->_rewardButtonsTypes.size() && i < unit->Phrases.size(); ++i)
            if (const ChoiceKind& kind = ChoiceKinds::Of(variant->_rewardButtonsTypes[i]);
                kind.price == ChoiceKind::Price::Required && i >= variant->_price.size())
                Problem(f, base.Child("_price"), "choice " + std::to_string(i) + " is a " + std::string(kind.Name()) +
                                                     " but has no price");
    }
}

void StoryContentLoader::Reader::FillPart(const Decl& d) {
    auto* part = static_cast<StoryPart*>(d.asset);
    const uint32_t f = d.file;
    StoryContent& c = *content_;
    // Records that the member was there, not that it could be read: a faulty list has its own
    // messages and shouldn't be called missing as well.
    bool hasUnits = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_units") { hasUnits = true; ResolveList(Family::Unit, c._units, f, v, p, part->_units); }
        else if (key == "_variable") ReadBool(f, v, p, part->_variable);
        else if (key == "_forkData") part->_forkData = Resolve(Family::ForkData, c._forkData, f, v, p, true);
        else if (key == "_forkPart") part->_forkPart = Resolve(Family::ForkPart, c._forkParts, f, v, p, true);
        else return false;
        return true;
    });
    // A fork part stands for the part it resolves to; its own units are never played.
    if (!hasUnits && !part->_forkPart) Missing(d, "_units", "a part plays at least one unit");
}

// Only _storyParts is required; a chapter without _book is accepted and keeps the text it was
// created with.
void StoryContentLoader::Reader::FillChapter(const Decl& d) {
    auto* chapter = static_cast<StoryChapter*>(d.asset);
    const uint32_t f = d.file;
    bool hasParts = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_storyParts") { hasParts = true; ResolveList(Family::Part, content_->_parts, f, v, p, chapter->_storyParts); }
        else if (key == "_book") ReadString(f, v, p, chapter->_book);
        else return false;
        return true;
    });
    if (!hasParts) Missing(d, "_storyParts", "a chapter plays at least one part");
}

void StoryContentLoader::Reader::FillForkData(const Decl& d) {
    auto* fork = static_cast<::ForkData*>(d.asset);
    bool hasKey = false, hasValue = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        // The || true turns the flag into a presence mark while still making the call: a _key with
        // a bad value gives the enum message alone, an absent one the missing message alone.
        if (key == "_key") hasKey = ReadEnum(d.file, v, p, "StoryVariantKeys", fork->_key) || true;
        else if (key == "_value") hasValue = ReadInt(d.file, v, p, fork->_value) || true;
        else return false;
        return true;
    });
    if (!hasKey) Missing(d, "_key");
    if (!hasValue) Missing(d, "_value");
}

void StoryContentLoader::Reader::FillForkPart(const Decl& d) {
    auto* fork = static_cast<::ForkPart*>(d.asset);
    const uint32_t f = d.file;
    // Both lines must lead to a part: Resolve gets false and so refuses null, and leaving either
    // member out is reported below.
    bool hasKey = false, hasFirst = false, hasSecond = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_key") { hasKey = true; ReadEnum(f, v, p, "StoryVariantKeys", fork->_key); }
        else if (key == "_firstLineFork") { hasFirst = true; fork->_firstLineFork = Resolve(Family::Part, content_->_parts, f, v, p, false); }
        else if (key == "_secondLineFork") { hasSecond = true; fork->_secondLineFork = Resolve(Family::Part, content_->_parts, f, v, p, false); }
        else return false;
        return true;
    });
    if (!hasKey) Missing(d, "_key");
    if (!hasFirst) Missing(d, "_firstLineFork");
    if (!hasSecond) Missing(d, "_secondLineFork");
}

void StoryContentLoader::Reader::FillBackgrounds(const Decl& d) {
    auto* data = static_cast<BackgroundsData*>(d.asset);
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        // _bg is the only member known here. Leaving it out isn't reported; the list then stays as
        // the object was created.
        if (key != "_bg") return false;
        ReadStringList(d.file, v, p, data->_bg);
        return true;
    });
}

void StoryContentLoader::Reader::FillAudio(const Decl& d) {
    auto* data = static_cast<AudioData*>(d.asset);
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key != "_clips") return false;
        ReadStringList(d.file, v, p, data->_clips);
        return true;
    });
}

void StoryContentLoader::Reader::FillMovement(const Decl& d) {
    // No field is required. An absent or unreadable one keeps the value the object started with,
    // so those starting values act as the defaults.
    auto* data = static_cast<BackgroundMovementData*>(d.asset);
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_start") ReadFloat(d.file, v, p, data->_start);
        else if (key == "_finish") ReadFloat(d.file, v, p, data->_finish);
        else if (key == "_wideStart") ReadFloat(d.file, v, p, data->_wideStart);
        else if (key == "_wideFinish") ReadFloat(d.file, v, p, data->_wideFinish);
        else if (key == "_fixed") ReadBool(d.file, v, p, data->_fixed);
        else return false;
        return true;
    });
}

void StoryContentLoader::Reader::FillEffect(const Decl& d) {
    auto* data = static_cast<BackgroundSpineEffect*>(d.asset);
    bool hasEffect = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_effect") { hasEffect = true; ReadString(d.file, v, p, data->_effect); }
        else if (key == "_transform") {
            // Null removes the placement, which differs from an empty object: {} sets one with the
            // starting values of Vec3.
            if (v.IsNull()) { data->_transform.reset(); return true; }
            if (!v.IsObject()) { Mistyped(d.file, p, "an object with x, y and z", v); return true; }
            platform::Vec3 at;
            for (uint32_t i = 0; i < v.size(); ++i) {
                std::string_view axis = v.KeyAt(i);
                // Axes may come in any order, and one left out keeps its starting value: {"x": 2}
                // changes x alone.
                float* target = axis == "x" ? &at.x : axis == "y" ? &at.y : axis == "z" ? &at.z : nullptr;
                if (target) ReadFloat(d.file, v.Item(i), p.Child(axis), *target);
                else Problem(d.file, p.Child(axis), "unknown field " + Quoted(axis) + " in a placement; use x, y and z");
            }
            data->_transform = at;
        } else return false;
        return true;
    });
    if (!hasEffect) Missing(d, "_effect", "name the effect template to show");
}

void StoryContentLoader::Reader::FillSkinBase(const Decl& d) {
    auto* base = static_cast<SkinDataBase*>(d.asset);
    const uint32_t f = d.file;
    bool hasKey = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_saveKey") hasKey = ReadString(f, v, p, base->_saveKey) || true;
        else if (key == "_defaultSkinPreset") base->_defaultSkinPreset = Resolve(Family::SkinPreset, content_->_skinPresets, f, v, p, true);
        else if (key == "_skins") FillSkins(f, v, p, base->_skins);
        else return false;
        return true;
    });
    if (!hasKey) Missing(d, "_saveKey", "the saved outfit is stored under it");
}

// Reads one catalogue of skins. Entries that aren't objects are skipped, so an index in a message
// is the place in the JSON array, which can differ from the place in skins.
void StoryContentLoader::Reader::FillSkins(uint32_t f, Value v, const JsonPath& p, std::vector<SkinData>& skins) {
    if (!v.IsArray()) { Mistyped(f, p, "an array of skins", v); return; }
    skins.clear();
    skins.reserve(v.size());
    // Both containers live for this call only: the same GUID or name in another catalogue isn't
    // noticed here.
    std::unordered_set<std::string> guids;
    std::unordered_map<std::string, uint32_t> names;
    for (uint32_t i = 0; i < v.size(); ++i) {
        Value item = v.Item(i);
        JsonPath ip = p.Child(int64_t{i});
        if (!item.IsObject()) { Mistyped(f, ip, "a skin object", item); continue; }
        SkinData skin;
        bool hasName = false, hasGuid = false;
        for (uint32_t m = 0; m < item.size(); ++m) {
            std::string_view key = item.KeyAt(m);
            Value mv = item.Item(m);
            JsonPath mp = ip.Child(key);
            if (key == "_name") {
                hasName = true;
                if (ReadString(f, mv, mp, skin._name)) {
                    // emplace keeps the first index for a name, so if skins 0, 2 and 5 share one,
                    // both 2 and 5 are reported against skin 0. The map holds its own copy of the
                    // name, which lets the skin be moved away later.
                    if (skin._name.empty()) CatalogueProblem(f, mp, "is empty; a skin is found by its name");
                    else if (auto [at, fresh] = names.emplace(skin._name, i); !fresh)
                        CatalogueProblem(f, mp, "the skin name " + Quoted(skin._name) + " is already used by skin " +
                                           std::to_string(at->second) + " of this catalogue");
                }
            }
            else if (key == "_guid") {
                hasGuid = true;
                // Read into a local first, so the skin receives a GUID only if it is a non-empty
                // text that no earlier skin of the list has used.
                std::string guid;
                if (ReadString(f, mv, mp, guid)) {
                    if (guid.empty()) Problem(f, mp, "is empty; a saved outfit needs a stable identity");
                    else if (!guids.insert(guid).second) Problem(f, mp, "the GUID " + Quoted(guid) + " is used by another skin of this catalogue");
                    else skin.GUIDData::_guid = guid;
                }
            } else if (key == "_preview") ReadString(f, mv, mp, skin._preview, true);
            else if (key == "_isPremanent") ReadBool(f, mv, mp, skin._isPremanent);
            else if (key == "_basicPrice") ReadInt(f, mv, mp, skin._basicPrice);
            else Problem(f, mp, "unknown field " + Quoted(key) + " in a skin");
        }
        // An empty name was reported in the loop; one that isn't there can only be seen after it.
        if (!hasName) Problem(f, ip, "the field \"_name\" is missing");
        // A GUID made up at every start would lose the saved outfit at every start.
        if (!hasGuid) Problem(f, ip, "the field \"_guid\" is missing; a saved outfit needs a stable identity");
        skins.push_back(std::move(skin));
    }
}

void StoryContentLoader::Reader::FillSkinPreset(const Decl& d) {
    auto* preset = static_cast<SkinPreset*>(d.asset);
    const uint32_t f = d.file;
    bool hasBase = false;
    ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
        if (key == "_dataBase") { hasBase = true; preset->_dataBase = Resolve(Family::SkinBase, content_->_skinBases, f, v, p, false); }
        else if (key == "_skins") ReadStringList(f, v, p, preset->_skins);
        else return false;
        return true;
    });
    if (!hasBase) Missing(d, "_dataBase", "prices are looked up in it");
    // Tests the result and not the presence: an absent list, an empty array and an array without a
    // single string all end up here. The names aren't matched with the base, which may not be
    // filled yet.
    if (preset->_skins.empty()) Problem(f, BaseOf(d).Child("_skins"), "an outfit needs at least one skin");
}
