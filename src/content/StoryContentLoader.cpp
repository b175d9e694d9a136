#include "content/StoryContentLoader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/store/Resources.h"
#include "platform/store/JsonDocument.h"
#include "content/SkinChangerUnit.h"
#include "content/VariantUnit.h"
#include "foundation/ChoiceKinds.h"

using Velmora2::Castomization::SkinData;
using Velmora2::Castomization::SkinDataBase;
using Velmora2::Castomization::SkinPreset;
using platform::JsonDocument;
using platform::JsonNameEquals;
using platform::JsonPath;
using Value = JsonDocument::Value;

std::string ContentProblem::ToString() const {
    // A pointer is built from member names, which may hold any byte.
    std::string where;
    for (char c : pointer) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            where += c == '\0' ? std::string("\\0") : std::string("\\x") + digits[u >> 4] + digits[u & 15];
        } else {
            where += c;
        }
    }
    return file + ": " + (pointer.empty() ? std::string("(root)") : where) + ": " + message;
}

std::string StoryContentLoadResult::ErrorText() const {
    std::string out;
    for (const ContentProblem& p : problems) out += p.ToString() + "\n";
    return out;
}

namespace {

enum class Family { Unit, Part, Chapter, ForkData, ForkPart, Backgrounds, Movement, Effect, Audio, SkinBase, SkinPreset };
enum class UnitType { Story, Variant, SkinChanger };

const char* FamilyName(Family f) {
    switch (f) {
        case Family::Unit: return "StoryUnit";
        case Family::Part: return "StoryPart";
        case Family::Chapter: return "StoryChapter";
        case Family::ForkData: return "ForkData";
        case Family::ForkPart: return "ForkPart";
        case Family::Backgrounds: return "BackgroundsData";
        case Family::Movement: return "BackgroundMovementData";
        case Family::Effect: return "BackgroundSpineEffect";
        case Family::Audio: return "AudioData";
        case Family::SkinBase: return "SkinDataBase";
        case Family::SkinPreset: return "SkinPreset";
    }
    return "asset";
}

struct Section {
    std::string_view name;
    Family family;
    UnitType unitType;
};
constexpr Section kSections[] = {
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
    Family target;
    bool list;
};
constexpr ReferenceField kReferences[] = {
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
        for (const ReferenceField& r : kReferences) {
            byLength_[static_cast<size_t>(r.owner)][r.field.size()].push_back(&r);
        }
    }
    const ReferenceField* Find(Family family, std::string_view key) const {
        if (key.size() >= kLongest) return nullptr;
        for (const ReferenceField* r : byLength_[static_cast<size_t>(family)][key.size()])
            if (JsonNameEquals(r->field, key)) return r;
        return nullptr;
    }

private:
    static constexpr size_t kLongest = 32;
    static_assert([] {
        for (const ReferenceField& r : kReferences)
            if (r.field.size() >= kLongest) return false;
        return true;
    }());
    std::vector<const ReferenceField*> byLength_[static_cast<size_t>(Family::SkinPreset) + 1][kLongest];
};

const ReferenceTable& References() {
    static const ReferenceTable table;
    return table;
}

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
constexpr UnitFieldName kUnitFields[] = {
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
    const UnitField* Find(std::string_view key) const {
        if (key.size() >= kLongest) return nullptr;
        for (const UnitFieldName& f : byLength_[key.size()])
            if (JsonNameEquals(f.name, key)) return &f.field;
        return nullptr;
    }

private:
    static constexpr size_t kLongest = 32;
    static_assert([] {
        for (const UnitFieldName& f : kUnitFields)
            if (f.name.size() >= kLongest) return false;
        return true;
    }());
    std::vector<UnitFieldName> byLength_[kLongest];
};

const UnitFieldTable& UnitFields() {
    static const UnitFieldTable fields;
    return fields;
}

// Names come from the files: NUL and control bytes are printed escaped.
std::string Quoted(std::string_view s) { return platform::Resources::Printable(s); }

}  // namespace

class StoryContentLoader::Reader {
public:
    StoryContentLoadResult Run(const std::vector<Source>& sources) {
        content_ = std::make_unique<StoryContent>();
        docs_.resize(sources.size());
        files_.reserve(sources.size());
        for (const Source& s : sources) files_.push_back(s.file);

        inlineOf_.resize(sources.size());
        for (uint32_t f = 0; f < sources.size(); ++f) {
            docs_[f] = std::make_unique<JsonDocument>();
            JsonDocument::ParseError error;
            if (!docs_[f]->Parse(sources[f].text, error)) {
                problems_.push_back({files_[f], error.pointer, error.message});
                continue;
            }
            // Every asset is an object: the file's declarations fit without moving the others.
            const size_t needed = decls_.size() + docs_[f]->ObjectCount();
            if (needed > decls_.capacity()) decls_.reserve(std::max(needed, decls_.capacity() * 2));
            // Most objects of a chapter are units.
            content_->_units.list.reserve(content_->_units.list.size() + docs_[f]->ObjectCount());
            content_->_units.byName.Reserve(content_->_units.list.size() + docs_[f]->ObjectCount());
            DeclareFile(f);
        }
        for (size_t i = 0; i < decls_.size(); ++i) {
            const size_t before = problems_.size();
            Fill(decls_[i]);
            decls_[i].filledCleanly = problems_.size() == before;
        }
        for (StoryUnit* unit : content_->_units.list) unit->PrepareUnit();
        CheckInvariants();

        StoryContentLoadResult result;
        result.problems = std::move(problems_);
        result.catalogueProblems = std::move(catalogueProblems_);
        if (result.problems.empty()) {
            for (const Decl& d : decls_)
                if (d.family == Family::Chapter)
                    result.chapterFiles.emplace(static_cast<const StoryChapter*>(d.asset)->name(), files_[d.file]);
                else if (d.family == Family::SkinBase && !d.isInline)
                    result.skinDataBaseFiles.emplace(static_cast<const SkinDataBase*>(d.asset)->name(), files_[d.file]);
            for (uint32_t f = 0; f < needs_.size(); ++f)
                for (uint32_t other : needs_[f]) result.fileNeeds[files_[f]].push_back(files_[other]);
            result.places.reserve(decls_.size());
            for (const Decl& d : decls_) {
                std::string pointer;
                WritePointer(this, static_cast<int64_t>(&d - decls_.data()), pointer);
                result.places.emplace(d.asset, StoryContentLoadResult::Place{files_[d.file], std::move(pointer)});
            }
            result.content = std::shared_ptr<const StoryContent>(std::move(content_));
        }
        return result;
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Where an asset is written: "/<section>/<name>" in its file, or the field (and position) of
    // the asset it is written inline in. Pointers are only built for messages.
    struct Place {
        uint32_t parent = kNone;  // declaration of the enclosing asset, for inline ones
        std::string_view outer;   // section, or field of the enclosing asset
        std::string_view inner;   // asset name in its section; empty for inline ones
        int64_t position = -1;    // inline ones in a list
    };

    struct Decl {
        Family family;
        UnitType unitType;
        void* asset;
        uint32_t file;
        Value json;
        Place place;
        bool isInline;
        bool filledCleanly = false;
    };

    JsonPath BaseOf(const Decl& d) const {
        return JsonPath::Deferred(&Reader::WritePointer, this, static_cast<int64_t>(&d - decls_.data()));
    }
    static void WritePointer(const void* reader, int64_t index, std::string& out) {
        const Decl& d = static_cast<const Reader*>(reader)->decls_[static_cast<size_t>(index)];
        if (d.place.parent != kNone) WritePointer(reader, d.place.parent, out);
        out += '/';
        JsonPath::AppendEscaped(out, d.place.outer);
        if (d.place.parent == kNone) {
            out += '/';
            JsonPath::AppendEscaped(out, d.place.inner);
        }
        if (d.place.position >= 0) {
            out += '/';
            out += std::to_string(d.place.position);
        }
    }

    // ---- problems

    void Problem(uint32_t file, const JsonPath& path, std::string message) {
        problems_.push_back({files_[file], path.ToPointer(), std::move(message)});
    }
    void CatalogueProblem(uint32_t file, const JsonPath& path, std::string message) {
        catalogueProblems_.push_back({files_[file], path.ToPointer(), std::move(message)});
    }
    void Mistyped(uint32_t file, const JsonPath& path, const char* expected, Value v) {
        Problem(file, path, std::string("expected ") + expected + ", found " + v.KindName());
    }

    // ---- declaration: create every asset and register its name before anything is resolved

    void DeclareFile(uint32_t f) {
        Value root = docs_[f]->Root();
        JsonPath rootPath;
        if (!root.IsObject()) {
            Mistyped(f, rootPath, "an object of asset sections", root);
            return;
        }
        for (uint32_t i = 0; i < root.size(); ++i) {
            std::string_view sectionName = root.KeyAt(i);
            JsonPath sectionPath = rootPath.Child(sectionName);
            const Section* section = nullptr;
            for (const Section& s : kSections)
                if (s.name == sectionName) section = &s;
            if (!section) {
                Problem(f, sectionPath, "unknown section " + Quoted(sectionName) + "; sections are named after an asset kind such as \"StoryUnit\" or \"StoryPart\"");
                continue;
            }
            Value assets = root.Item(i);
            if (!assets.IsObject()) {
                Mistyped(f, sectionPath, "an object mapping asset names to assets", assets);
                continue;
            }
            for (uint32_t a = 0; a < assets.size(); ++a) {
                const std::string_view name = assets.KeyAt(a);
                JsonPath assetPath = sectionPath.Child(name);
                Declare(section->family, section->unitType, std::string(name), assets.Item(a), f, assetPath,
                        Place{kNone, sectionName, name, -1}, false);
            }
        }
    }

    // Returns the declaration index, or SIZE_MAX when nothing was declared.
    size_t Declare(Family family, UnitType unitType, std::string name, Value json, uint32_t f,
                   const JsonPath& path, const Place& place, bool isInline) {
        if (!json.IsObject()) {
            Mistyped(f, path, (std::string("a ") + FamilyName(family) + " object").c_str(), json);
            return SIZE_MAX;
        }
        if (name.empty()) {
            Problem(f, path, std::string("a ") + FamilyName(family) + " needs a name");
            return SIZE_MAX;
        }
        if (name.find('\0') != std::string::npos) {
            Problem(f, path, "the name " + Quoted(name) + " holds a NUL byte; names are plain text");
            return SIZE_MAX;
        }
        void* asset = Create(family, unitType, name);
        if (!asset) {
            const Decl* prior = DeclOf(FindAsset(family, name));
            Problem(f, path, std::string("the name ") + Quoted(name) + " is already used by another " + FamilyName(family) +
                                 (prior ? " (" + files_[prior->file] + ": " + BaseOf(*prior).ToPointer() + ")" : std::string()));
            return SIZE_MAX;
        }
        const size_t index = decls_.size();
        decls_.push_back({family, unitType, asset, f, json, place, isInline});
        if (family != Family::Unit) fileOf_.emplace(asset, f);
        if (family == Family::Unit && unitType != UnitType::Story) choiceDecls_.push_back({asset, static_cast<uint32_t>(index)});
        DeclareInline(index, name, path);
        return index;
    }

    // Inline assets in the reference fields of the asset just declared, in the order written.
    void DeclareInline(size_t declIndex, const std::string& ownerName, const JsonPath& base) {
        const Family family = decls_[declIndex].family;
        const uint32_t f = decls_[declIndex].file;
        const Value json = decls_[declIndex].json;
        for (uint32_t m = 0; m < json.size(); ++m) {
            const Value v = json.Item(m);
            // Only objects and arrays can hold an inline asset.
            if (!v.IsObject() && !v.IsArray()) continue;
            const std::string_view key = json.KeyAt(m);
            const ReferenceField* ref = References().Find(family, key);
            if (!ref) continue;
            JsonPath fieldPath = base.Child(ref->field);
            if (ref->list && v.IsArray()) {
                for (uint32_t i = 0; i < v.size(); ++i) {
                    const Value item = v.Item(i);
                    if (!item.IsObject()) continue;
                    std::string name;
                    name.reserve(ownerName.size() + ref->field.size() + 8);
                    name.append(ownerName).append("/").append(ref->field).append("/").append(std::to_string(i));
                    DeclareInlineAsset(ref->target, item, f, fieldPath.Child(int64_t{i}),
                                       Place{static_cast<uint32_t>(declIndex), ref->field, {}, int64_t{i}}, std::move(name));
                }
            } else if (!ref->list && v.IsObject()) {
                DeclareInlineAsset(ref->target, v, f, fieldPath, Place{static_cast<uint32_t>(declIndex), ref->field, {}, -1},
                                   ownerName + "/" + std::string(ref->field));
            }
        }
    }

    void DeclareInlineAsset(Family family, Value json, uint32_t f, const JsonPath& path, const Place& place,
                            std::string defaultName) {
        std::string name = std::move(defaultName);
        UnitType unitType = UnitType::Story;
        // One pass for both members: an inline unit has a dozen.
        Value n, t;
        for (uint32_t m = 0; m < json.size(); ++m) {
            const std::string_view key = json.KeyAt(m);
            if (key.size() != 4) continue;
            if (JsonNameEquals(key, "name")) n = json.Item(m);
            else if (JsonNameEquals(key, "type")) t = json.Item(m);
        }
        if (n.valid()) {
            if (n.IsString()) name.assign(n.AsString());
            else Mistyped(f, path.Child("name"), "a string", n);
        }
        if (t.valid()) {
            bool known = false;
            if (t.IsString()) {
                for (const Section& s : kSections)
                    if (s.family == family && s.name == t.AsString()) { unitType = s.unitType; known = true; }
            }
            if (!known) {
                std::string allowed;
                for (const Section& s : kSections)
                    if (s.family == family) allowed += (allowed.empty() ? "" : ", ") + Quoted(s.name);
                Problem(f, path.Child("type"), "the type of this inline asset must be " + allowed);
            }
        }
        size_t index = Declare(family, unitType, std::move(name), json, f, path, place, true);
        if (index == SIZE_MAX) return;
        // Found again by the object's place in its file when the reference is resolved.
        std::vector<uint32_t>& inlineOf = inlineOf_[f];
        if (inlineOf.empty()) inlineOf.assign(docs_[f]->ValueCount(), kNone);
        inlineOf[json.id()] = static_cast<uint32_t>(index);
    }

    const void* FindAsset(Family family, std::string_view name) const {
        const StoryContent& c = *content_;
        switch (family) {
            case Family::Unit: return StoryContent::Find(c._units, name);
            case Family::Part: return StoryContent::Find(c._parts, name);
            case Family::Chapter: return StoryContent::Find(c._chapters, name);
            case Family::ForkData: return StoryContent::Find(c._forkData, name);
            case Family::ForkPart: return StoryContent::Find(c._forkParts, name);
            case Family::Backgrounds: return StoryContent::Find(c._backgrounds, name);
            case Family::Movement: return StoryContent::Find(c._movements, name);
            case Family::Effect: return StoryContent::Find(c._effects, name);
            case Family::Audio: return StoryContent::Find(c._audio, name);
            case Family::SkinBase: return StoryContent::Find(c._skinBases, name);
            case Family::SkinPreset: return StoryContent::Find(c._skinPresets, name);
        }
        return nullptr;
    }

    template <class T, class Made>
    Made* Register(StoryContent::Family<T>& family, StoryContent::Store<Made>& store, std::string name) {
        // Taken names are refused before anything is built.
        if (StoryContent::Find(family, name)) return nullptr;
        Made* asset = store.Make();
        asset->_name = std::move(name);
        family.byName.Insert(asset->_name, asset);
        family.list.push_back(asset);
        return asset;
    }

    void* Create(Family family, UnitType unitType, std::string name) {
        StoryContent& c = *content_;
        switch (family) {
            case Family::Unit:
                if (unitType == UnitType::SkinChanger) return Register(c._units, c._skinChangerUnits, std::move(name));
                if (unitType == UnitType::Variant) return Register(c._units, c._variantUnits, std::move(name));
                return Register(c._units, c._storyUnits, std::move(name));
            case Family::Part: return Register(c._parts, c._partStore, std::move(name));
            case Family::Chapter: {
                StoryChapter* chapter = Register(c._chapters, c._chapterStore, std::move(name));
                if (chapter) c._chapterOrder.push_back(chapter);
                return chapter;
            }
            case Family::ForkData: return Register(c._forkData, c._forkDataStore, std::move(name));
            case Family::ForkPart: return Register(c._forkParts, c._forkPartStore, std::move(name));
            case Family::Backgrounds: return Register(c._backgrounds, c._backgroundStore, std::move(name));
            case Family::Movement: return Register(c._movements, c._movementStore, std::move(name));
            case Family::Effect: return Register(c._effects, c._effectStore, std::move(name));
            case Family::Audio: return Register(c._audio, c._audioStore, std::move(name));
            case Family::SkinBase: return Register(c._skinBases, c._skinBaseStore, std::move(name));
            case Family::SkinPreset: return Register(c._skinPresets, c._skinPresetStore, std::move(name));
        }
        return nullptr;
    }

    // ---- reading values

    bool ReadBool(uint32_t f, Value v, const JsonPath& p, bool& out) {
        if (!v.IsBool()) { Mistyped(f, p, "true or false", v); return false; }
        out = v.AsBool();
        return true;
    }
    bool ReadString(uint32_t f, Value v, const JsonPath& p, std::string& out, bool nullIsEmpty = false) {
        if (nullIsEmpty && v.IsNull()) { out.clear(); return true; }
        if (!v.IsString()) { Mistyped(f, p, "a string", v); return false; }
        out = std::string(v.AsString());
        return true;
    }
    bool ReadStringList(uint32_t f, Value v, const JsonPath& p, std::vector<std::string>& out) {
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
    bool ReadInt(uint32_t f, Value v, const JsonPath& p, int& out) {
        if (!v.IsNumber()) { Mistyped(f, p, "a whole number", v); return false; }
        if (!v.IsWholeNumber()) { Problem(f, p, "expected a whole number, found a fraction"); return false; }
        const double d = v.AsDouble();
        if (v.kind() == JsonDocument::Kind::Unsigned || d < std::numeric_limits<int32_t>::min() ||
            d > std::numeric_limits<int32_t>::max()) {
            Problem(f, p, "the number is outside the range of a 32-bit integer");
            return false;
        }
        out = v.kind() == JsonDocument::Kind::Integer ? static_cast<int>(v.AsInt64()) : static_cast<int>(d);
        return true;
    }
    bool ReadFloat(uint32_t f, Value v, const JsonPath& p, float& out) {
        if (!v.IsNumber()) { Mistyped(f, p, "a number", v); return false; }
        const double d = v.AsDouble();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            Problem(f, p, "the number is too large for a 32-bit float");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    template <class E>
    bool ReadEnum(uint32_t f, Value v, const JsonPath& p, const char* enumName, E& out) {
        if (v.IsString()) {
            if (ConstantKeys::TryParse(v.AsString(), out)) return true;
            Problem(f, p, Quoted(v.AsString()) + " is not a value of " + enumName);
            return false;
        }
        if (v.IsNumber()) {
            int number = 0;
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
    bool ReadEnumList(uint32_t f, Value v, const JsonPath& p, const char* enumName, List& out) {
        using E = typename List::value_type;
        if (!v.IsArray()) { Mistyped(f, p, (std::string("an array of ") + enumName + " values").c_str(), v); return false; }
        out.clear();
        out.reserve(v.size());
        bool ok = true;
        for (uint32_t i = 0; i < v.size(); ++i) {
            E e{};
            if (ReadEnum(f, v.Item(i), p.Child(int64_t{i}), enumName, e)) out.push_back(e);
            else ok = false;
        }
        return ok;
    }

    // A reference: an asset name, an inline asset, or null for none where none is allowed.
    template <class T>
    const T* Resolve(Family target, const StoryContent::Family<T>& family, uint32_t f, Value v, const JsonPath& p,
                     bool allowNone) {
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
            return static_cast<const T*>(decls_[inlineOf[v.id()]].asset);
        }
        Mistyped(f, p, (std::string("the name of a ") + FamilyName(target) + " or an inline one" + (allowNone ? ", or null" : "")).c_str(), v);
        return nullptr;
    }
    template <class T>
    bool ResolveList(Family target, const StoryContent::Family<T>& family, uint32_t f, Value v, const JsonPath& p,
                     std::vector<const T*>& out) {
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
    void ForEachField(const Decl& d, const JsonPath& base, Handler&& field) {
        for (uint32_t i = 0; i < d.json.size(); ++i) {
            std::string_view key = d.json.KeyAt(i);
            if (d.isInline && (key == "name" || key == "type")) continue;
            JsonPath p = base.Child(key);
            if (!field(key, d.json.Item(i), p))
                Problem(d.file, p, "unknown field " + Quoted(key) + " in a " +
                                       (d.family == Family::Unit ? UnitTypeName(d.unitType) : FamilyName(d.family)));
        }
    }
    static const char* UnitTypeName(UnitType t) {
        return t == UnitType::SkinChanger ? "SkinChangerUnit" : t == UnitType::Variant ? "VariantUnit" : "StoryUnit";
    }
    void Missing(const Decl& d, const char* field, const char* why = nullptr) {
        Problem(d.file, BaseOf(d),
                std::string("the field ") + Quoted(field) + " is missing" + (why ? std::string("; ") + why : std::string()));
    }

    // A file naming an asset of another file needs that file read with it. Most names a file
    // uses are the same few catalogues, so the last answer is kept.
    void NeedFileOf(uint32_t f, const void* asset) {
        if (asset != lastNamed_) {
            // Units are many and seldom named from another file: only they wait for DeclOf.
            auto known = fileOf_.find(asset);
            const Decl* d = known == fileOf_.end() ? DeclOf(asset) : nullptr;
            if (known == fileOf_.end() && !d) return;
            lastNamed_ = asset;
            lastNamedFile_ = d ? d->file : known->second;
        }
        if (lastNamedFile_ == f) return;
        if (needs_.size() < files_.size()) needs_.resize(files_.size());
        std::vector<uint32_t>& needs = needs_[f];
        if (std::find(needs.begin(), needs.end(), lastNamedFile_) == needs.end()) needs.push_back(lastNamedFile_);
    }

    // ---- filling

    void Fill(const Decl& d) {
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

    void FillUnit(const Decl& d) {
        auto* unit = static_cast<StoryUnit*>(d.asset);
        auto* variant = d.unitType != UnitType::Story ? static_cast<VariantUnit*>(unit) : nullptr;
        auto* skinChanger = d.unitType == UnitType::SkinChanger ? static_cast<SkinChangerUnit*>(unit) : nullptr;
        const uint32_t f = d.file;
        StoryContent& c = *content_;
        const JsonPath base = BaseOf(d);
        const auto& fields = UnitFields();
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
                case UnitField::PreparedNames:
                    Problem(f, p, Quoted(key) + " is filled from the unit's catalogues when it is loaded; leave it out");
                    break;
                case UnitField::ReflectedLight: ReadStringList(f, v, p, unit->_reflectedLight); break;
                case UnitField::IndividualEmotions: ReadStringList(f, v, p, unit->_individualEmotions); break;
                case UnitField::RewardButtons:
                    if (!variant) return false;
                    ReadEnumList(f, v, p, "RewardButtons", variant->_rewardButtonsTypes);
                    break;
                case UnitField::Price: {
                    if (!variant) return false;
                    if (!v.IsArray()) { Mistyped(f, p, "an array of whole numbers", v); break; }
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
        if (unit->LocalizationKeys.empty() && !unit->Phrases.empty())
            Missing(d, "LocalizationKeys", "every phrase needs a localization key");
        if (!unit->_bgData && hasBackgroundName &&
            !(hasBackground && unit->UnitBackground == ConstantKeys::ToString(unit->_background)))
            Problem(f, base.Child("UnitBackground"), "is set without \"_bgData\"; the unit would show the picture of \"_background\" instead");
        if (!unit->_soundEffectsData && !unit->SoundEffect.empty())
            Problem(f, base.Child("SoundEffect"), "is set without \"_soundEffectsData\", so it would never play");
        if (!unit->_backgroundMusicData && !unit->Music.empty())
            Problem(f, base.Child("Music"), "is set without \"_backgroundMusicData\", so it would never play");
        if (variant) {
            for (size_t i = 0; i < variant->_rewardButtonsTypes.size() && i < unit->Phrases.size(); ++i)
                if (const ChoiceKind& kind = ChoiceKinds::Of(variant->_rewardButtonsTypes[i]);
                    kind.price == ChoiceKind::Price::Required && i >= variant->_price.size())
                    Problem(f, base.Child("_price"), "choice " + std::to_string(i) + " is a " + std::string(kind.Name()) +
                                                         " but has no price");
        }
    }

    void FillPart(const Decl& d) {
        auto* part = static_cast<StoryPart*>(d.asset);
        const uint32_t f = d.file;
        StoryContent& c = *content_;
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

    void FillChapter(const Decl& d) {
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

    void FillForkData(const Decl& d) {
        auto* fork = static_cast<::ForkData*>(d.asset);
        bool hasKey = false, hasValue = false;
        ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
            if (key == "_key") hasKey = ReadEnum(d.file, v, p, "StoryVariantKeys", fork->_key) || true;
            else if (key == "_value") hasValue = ReadInt(d.file, v, p, fork->_value) || true;
            else return false;
            return true;
        });
        if (!hasKey) Missing(d, "_key");
        if (!hasValue) Missing(d, "_value");
    }

    void FillForkPart(const Decl& d) {
        auto* fork = static_cast<::ForkPart*>(d.asset);
        const uint32_t f = d.file;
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

    void FillBackgrounds(const Decl& d) {
        auto* data = static_cast<BackgroundsData*>(d.asset);
        ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
            if (key != "_bg") return false;
            ReadStringList(d.file, v, p, data->_bg);
            return true;
        });
    }

    void FillAudio(const Decl& d) {
        auto* data = static_cast<AudioData*>(d.asset);
        ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
            if (key != "_clips") return false;
            ReadStringList(d.file, v, p, data->_clips);
            return true;
        });
    }

    void FillMovement(const Decl& d) {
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

    void FillEffect(const Decl& d) {
        auto* data = static_cast<BackgroundSpineEffect*>(d.asset);
        bool hasEffect = false;
        ForEachField(d, BaseOf(d), [&](std::string_view key, Value v, const JsonPath& p) {
            if (key == "_effect") { hasEffect = true; ReadString(d.file, v, p, data->_effect); }
            else if (key == "_transform") {
                if (v.IsNull()) { data->_transform.reset(); return true; }
                if (!v.IsObject()) { Mistyped(d.file, p, "an object with x, y and z", v); return true; }
                platform::Vec3 at;
                for (uint32_t i = 0; i < v.size(); ++i) {
                    std::string_view axis = v.KeyAt(i);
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

    void FillSkinBase(const Decl& d) {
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

    void FillSkins(uint32_t f, Value v, const JsonPath& p, std::vector<SkinData>& skins) {
        if (!v.IsArray()) { Mistyped(f, p, "an array of skins", v); return; }
        skins.clear();
        skins.reserve(v.size());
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
                        if (skin._name.empty()) CatalogueProblem(f, mp, "is empty; a skin is found by its name");
                        else if (auto [at, fresh] = names.emplace(skin._name, i); !fresh)
                            CatalogueProblem(f, mp, "the skin name " + Quoted(skin._name) + " is already used by skin " +
                                               std::to_string(at->second) + " of this catalogue");
                    }
                }
                else if (key == "_guid") {
                    hasGuid = true;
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
            if (!hasName) Problem(f, ip, "the field \"_name\" is missing");
            // A GUID made up at every start would lose the saved outfit at every start.
            if (!hasGuid) Problem(f, ip, "the field \"_guid\" is missing; a saved outfit needs a stable identity");
            skins.push_back(std::move(skin));
        }
    }

    void FillSkinPreset(const Decl& d) {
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
        if (preset->_skins.empty()) Problem(f, BaseOf(d).Child("_skins"), "an outfit needs at least one skin");
    }

    // ---- invariants the runtime relies on

    static bool ByAsset(const std::pair<const void*, uint32_t>& a, const std::pair<const void*, uint32_t>& b) {
        return std::less<const void*>()(a.first, b.first);
    }
    const Decl* DeclOf(const void* asset) {
        // Sorted by asset when asked: only messages and choice parts ask. Declarations made since
        // the last question are sorted on their own and merged in.
        if (declOfAsset_.size() < decls_.size()) {
            const size_t sorted = declOfAsset_.size();
            declOfAsset_.reserve(decls_.size());
            for (size_t i = sorted; i < decls_.size(); ++i) declOfAsset_.push_back({decls_[i].asset, static_cast<uint32_t>(i)});
            std::sort(declOfAsset_.begin() + static_cast<std::ptrdiff_t>(sorted), declOfAsset_.end(), ByAsset);
            std::inplace_merge(declOfAsset_.begin(), declOfAsset_.begin() + static_cast<std::ptrdiff_t>(sorted),
                               declOfAsset_.end(), ByAsset);
        }
        auto it = std::lower_bound(declOfAsset_.begin(), declOfAsset_.end(), std::pair<const void*, uint32_t>{asset, 0}, ByAsset);
        return it == declOfAsset_.end() || it->first != asset ? nullptr : &decls_[it->second];
    }

    // Choice units are few; looking among them alone spares sorting every declaration.
    const Decl* ChoiceDeclOf(const void* asset) {
        if (!choiceDeclsSorted_) {
            std::sort(choiceDecls_.begin(), choiceDecls_.end(), ByAsset);
            choiceDeclsSorted_ = true;
        }
        auto it = std::lower_bound(choiceDecls_.begin(), choiceDecls_.end(), std::pair<const void*, uint32_t>{asset, 0}, ByAsset);
        return it == choiceDecls_.end() || it->first != asset ? nullptr : &decls_[it->second];
    }

    void CheckInvariants() {
        // An asset that could not be read whole would only give follow-on problems.
        for (const Decl& d : decls_) {
            if (!d.filledCleanly) continue;
            if (d.family == Family::Part) CheckPart(d);
            else if (d.family == Family::Chapter) CheckChapter(d);
            else if (d.family == Family::ForkPart) CheckForkPart(d);
            else if (d.family == Family::Unit) CheckUnitCatalogues(d);
            else if (d.family == Family::SkinPreset) CheckPreset(d);
        }
        CheckForkCycles();
    }

    static bool Lists(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // The names a unit plays come from its catalogues; one that is not there is a slip.
    void CheckUnitCatalogues(const Decl& d) {
        const auto* unit = static_cast<const StoryUnit*>(d.asset);
        const JsonPath base = BaseOf(d);
        if (const BackgroundsData* bg = unit->_bgData) {
            if (bg->_bg.empty())
                CatalogueProblem(d.file, base.Child("_bgData"), "the background list " + Quoted(bg->name()) + " is empty; the unit shows no picture");
            else if (!unit->UnitBackground.empty() && !Lists(bg->_bg, unit->UnitBackground))
                CatalogueProblem(d.file, base.Child("UnitBackground"), Quoted(unit->UnitBackground) + " is not in the background list " +
                                                                  Quoted(bg->name()) + " the unit names in \"_bgData\"");
        }
        struct Clips {
            const AudioData* data;
            const std::string& clip;
            const char* list;
            const char* field;
            const char* what;
        };
        for (const Clips& c : {Clips{unit->_soundEffectsData, unit->SoundEffect, "_soundEffectsData", "SoundEffect", "sound"},
                               Clips{unit->_backgroundMusicData, unit->Music, "_backgroundMusicData", "Music", "music"}}) {
            if (!c.data) continue;
            if (c.data->_clips.empty())
                CatalogueProblem(d.file, base.Child(c.list), std::string("the ") + c.what + " list " + Quoted(c.data->name()) +
                                                        " is empty, yet the unit plays from it");
            else if (!c.clip.empty() && !Lists(c.data->_clips, c.clip))
                CatalogueProblem(d.file, base.Child(c.field), Quoted(c.clip) + " is not in the " + c.what + " list " +
                                                         Quoted(c.data->name()) + " the unit names in \"" + c.list + "\"");
        }
    }

    void CheckPreset(const Decl& d) {
        const auto* preset = static_cast<const SkinPreset*>(d.asset);
        const SkinDataBase* base = preset->_dataBase;
        if (!base) return;
        for (size_t i = 0; i < preset->_skins.size(); ++i) {
            const std::string& skin = preset->_skins[i];
            const bool known = std::any_of(base->_skins.begin(), base->_skins.end(),
                                           [&](const SkinData& s) { return s._name == skin; });
            if (!known)
                CatalogueProblem(d.file, BaseOf(d).Child("_skins").Child(int64_t(i)),
                        "the catalogue " + Quoted(base->name()) + " has no skin named " + Quoted(skin));
        }
    }

    // A fork resolves a part to one of its lines; lines that lead, fork by fork, back to a part
    // they came from would never settle on a part to play.
    void CheckForkCycles() {
        std::unordered_map<const StoryPart*, const Decl*> forkParts;
        for (const Decl& d : decls_)
            if (d.family == Family::Part && static_cast<const StoryPart*>(d.asset)->_forkPart)
                forkParts.emplace(static_cast<const StoryPart*>(d.asset), &d);
        enum class Mark { Open, Done };
        std::unordered_map<const StoryPart*, Mark> marks;
        std::vector<const StoryPart*> trail;
        std::unordered_set<const StoryPart*> reported;
        std::function<void(const StoryPart*)> visit = [&](const StoryPart* part) {
            auto [it, fresh] = marks.emplace(part, Mark::Open);
            if (!fresh) {
                if (it->second != Mark::Open) return;
                // Back at a part on the trail: the trail from it is the cycle.
                auto from = std::find(trail.begin(), trail.end(), part);
                if (!reported.insert(part).second) return;
                std::string cycle;
                for (auto p = from; p != trail.end(); ++p) cycle += Quoted((*p)->name()) + " -> ";
                cycle += Quoted(part->name());
                const Decl* d = forkParts[part];
                Problem(d->file, BaseOf(*d).Child("_forkPart"),
                        "the fork lines lead back to this part (" + cycle + "); a fork must end at a part to play");
                return;
            }
            trail.push_back(part);
            if (const ::ForkPart* fork = part->_forkPart)
                for (const StoryPart* line : {fork->_firstLineFork, fork->_secondLineFork})
                    if (line && forkParts.count(line)) visit(line);
            trail.pop_back();
            it = marks.find(part);
            it->second = Mark::Done;
        };
        for (const Decl& d : decls_)
            if (d.family == Family::Part && forkParts.count(static_cast<const StoryPart*>(d.asset)))
                visit(static_cast<const StoryPart*>(d.asset));
    }

    // The part a fork resolves to is played as it stands; no alternatives are set out for it.
    void CheckForkPart(const Decl& d) {
        const auto* fork = static_cast<const ::ForkPart*>(d.asset);
        const JsonPath base = BaseOf(d);
        const std::pair<const char*, const StoryPart*> lines[] = {{"_firstLineFork", fork->FirstLineFork()},
                                                                  {"_secondLineFork", fork->SecondLineFork()}};
        for (const auto& [field, line] : lines)
            if (line && line->Variable())
                Problem(d.file, base.Child(field), "the fork line " + Quoted(line->name()) +
                                                       " is played as a plain part; it cannot be a choice part");
    }

    void CheckPart(const Decl& d) {
        const auto* part = static_cast<const StoryPart*>(d.asset);
        const JsonPath base = BaseOf(d);
        const auto& units = part->GetUnits();
        if (units.empty()) {
            if (d.json.Has("_units") && !part->ForkPart()) Problem(d.file, base.Child("_units"), "a part plays at least one unit");
            return;
        }
        if (!units.back()->LastUnitInPart())
            Problem(d.file, base.Child("_units").Child(int64_t(units.size() - 1)),
                    "the last unit of the part, " + Quoted(units.back()->name()) + ", needs \"_lastUnitInPart\"");
        if (!part->Variable()) return;
        const VariantUnit* choice = part->GetVariantUnit();
        if (!choice) {
            Problem(d.file, base.Child("_units").Child(int64_t{0}),
                    "the part is a choice part, so its first unit must be a VariantUnit or a SkinChangerUnit");
            return;
        }
        const Decl* unitDecl = ChoiceDeclOf(choice);
        const uint32_t uf = unitDecl ? unitDecl->file : d.file;
        const JsonPath ub = unitDecl ? BaseOf(*unitDecl) : base;
        const int choices = choice->Lenght();
        if (choice->NextPartsLength() == 0)
            Problem(uf, ub.Child("_nextParts"), "the choice unit of part " + Quoted(part->name()) + " leads nowhere; name at least one next part");
        else if (choice->NextPartsLength() >= 2 && choice->NextPartsLength() != choices)
            Problem(uf, ub.Child("_nextParts"), "has " + std::to_string(choice->NextPartsLength()) + " parts for " +
                                                    std::to_string(choices) + " choices; give one part per choice, or a single part for all");
        if (const auto* skins = dynamic_cast<const SkinChangerUnit*>(choice)) {
            if (static_cast<int>(skins->_availableSkinPresets.size()) != choices)
                Problem(uf, ub.Child("_availableSkinPresets"), "has " + std::to_string(skins->_availableSkinPresets.size()) +
                                                                   " outfits for " + std::to_string(choices) + " choices; give one per choice");
        }
    }

    void CheckChapter(const Decl& d) {
        const auto* chapter = static_cast<const StoryChapter*>(d.asset);
        const JsonPath base = BaseOf(d);
        const JsonPath list = base.Child("_storyParts");
        const auto& parts = chapter->StoryParts();
        if (parts.empty() && d.json.Has("_storyParts")) Problem(d.file, list, "a chapter plays at least one part");
        std::unordered_map<std::string_view, size_t> seen;
        for (size_t i = 0; i < parts.size(); ++i) {
            auto [it, fresh] = seen.emplace(parts[i]->name(), i);
            if (!fresh)
                Problem(d.file, list.Child(int64_t(i)), "the part " + Quoted(parts[i]->name()) + " is already listed at position " +
                                                            std::to_string(it->second) + "; saved progress needs every part name once");
        }
        for (size_t k = 0; k < parts.size(); ++k) {
            const StoryPart* part = parts[k];
            const VariantUnit* choice = part->Variable() ? part->GetVariantUnit() : nullptr;
            if (!choice || choice->NextPartsLength() == 0) continue;
            const size_t alternatives = choice->NextPartsLength() == 1 ? 1 : static_cast<size_t>(choice->NextPartsLength());
            for (size_t j = 0; j < alternatives; ++j) {
                const StoryPart* expected = choice->_nextParts[j];
                const size_t at = k + 1 + j;
                if (at >= parts.size() || parts[at] != expected) {
                    Problem(d.file, list.Child(int64_t(std::min(at, parts.size()))),
                            "the choice part " + Quoted(part->name()) + " must be followed by its alternatives in order; expected " +
                                Quoted(expected->name()) + " here");
                    break;
                }
                if (expected->Variable() || expected->ForkPart())
                    Problem(d.file, list.Child(int64_t(at)), "the alternative " + Quoted(expected->name()) +
                                                                 " is played as a plain part; it cannot be a choice part or a fork part");
            }
        }
    }

    std::unique_ptr<StoryContent> content_;
    std::vector<std::unique_ptr<JsonDocument>> docs_;
    std::vector<std::string> files_;
    std::vector<ContentProblem> problems_;
    std::vector<ContentProblem> catalogueProblems_;
    std::vector<Decl> decls_;
    std::vector<std::vector<uint32_t>> inlineOf_;  // per file: declaration of each inline object, by value id
    std::vector<std::pair<const void*, uint32_t>> declOfAsset_;  // by asset, then declaration
    std::vector<std::pair<const void*, uint32_t>> choiceDecls_;  // choice units only, sorted when first asked
    bool choiceDeclsSorted_ = false;
    std::vector<std::vector<uint32_t>> needs_;  // per file: the files it names assets of
    std::unordered_map<const void*, uint32_t> fileOf_;  // every asset but the units: its file
    const void* lastNamed_ = nullptr;
    uint32_t lastNamedFile_ = 0;
};

StoryContentLoadResult StoryContentLoader::LoadSources(const std::vector<Source>& sources) {
    return Reader().Run(sources);
}

StoryContentLoadResult StoryContentLoader::LoadFiles(const std::vector<std::string>& files) {
    std::vector<std::string> texts;
    texts.reserve(files.size());
    std::vector<ContentProblem> unreadable;
    std::vector<Source> sources;
    for (const std::string& file : files) {
        std::string why;
        std::optional<std::string> text = platform::Resources::ReadText(file, why);
        if (!text) {
            unreadable.push_back({file, "", "the story file " + why});
            continue;
        }
        texts.push_back(std::move(*text));
    }
    if (!unreadable.empty()) {
        StoryContentLoadResult result;
        result.problems = std::move(unreadable);
        return result;
    }
    for (size_t i = 0; i < files.size(); ++i) sources.push_back({files[i], texts[i]});
    return LoadSources(sources);
}

StoryContentLoadResult StoryContentLoader::LoadFolder(std::string_view folder) {
    std::vector<std::string> names = platform::Resources::List(folder, ".json");
    if (names.empty()) {
        StoryContentLoadResult result;
        result.problems.push_back({std::string(folder), "", "the folder holds no .json content"});
        return result;
    }
    std::vector<std::string> files;
    for (const std::string& n : names) {
        // List gives names inside the folder; resolve them under it.
        if (n.rfind(std::string(folder) + "/", 0) == 0) files.push_back(n);
        else files.push_back(std::string(folder) + "/" + n);
    }
    return LoadFiles(files);
}
