/*
 * Creates one named asset for every JSON object that stands for one, before the fields of any
 * asset are read, so a reference may point at an asset written later or in another file. Run
 * drives the load: DeclareFile walks the sections of a file, and Declare, DeclareInline and
 * DeclareInlineAsset call one another to follow assets nested inside others. Each asset made gets
 * one entry in decls_, and the other tables refer to it by its index there. Run then has the
 * assets filled, the units prepared and the rules checked, and hands the content over only when
 * problems_ is empty.
 */
#include "content/StoryContentReader.h"

#include <algorithm>
#include <functional>

#include "content/SkinChangerUnit.h"
#include "content/VariantUnit.h"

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
using content_loading::kSections;
using content_loading::References;
using content_loading::ReferenceField;
using content_loading::Section;
using content_loading::UnitType;

StoryContentLoadResult StoryContentLoader::Reader::Run(const std::vector<Source>& sources) {
    content_ = std::make_unique<StoryContent>();
    docs_.resize(sources.size());
    files_.reserve(sources.size());
    for (const Source& s : sources) files_.push_back(s.file);

    // One table per file; each stays empty until its file turns out to hold an inline asset.
    inlineOf_.resize(sources.size());
    for (uint32_t f = 0; f < sources.size(); ++f) {
        docs_[f] = std::make_unique<JsonDocument>();
        JsonDocument::ParseError error;
        if (!docs_[f]->Parse(sources[f].text, error)) {
            // A text that does not parse declares nothing, but the other files are still read so
            // that their problems are reported in the same run.
            problems_.push_back({files_[f], error.pointer, error.message});
            continue;
        }
        // Every asset is an object: the file's declarations fit without moving the others.
        const size_t needed = decls_.size() + docs_[f]->ObjectCount();
        // At least doubling keeps the growth geometric when many small files are read. With 90
        // declarations, a capacity of 100 and a file of 20 objects, 110 are needed and 200 are
        // reserved, so the next files need no move.
        if (needed > decls_.capacity()) decls_.reserve(std::max(needed, decls_.capacity() * 2));
        // Most objects of a chapter are units.
        content_->_units.list.reserve(content_->_units.list.size() + docs_[f]->ObjectCount());
        content_->_units.byName.Reserve(content_->_units.list.size() + docs_[f]->ObjectCount());
        DeclareFile(f);
    }
    // Starts only when every file has been declared, because filling looks assets up by name.
    // Comparing the problem count before and after marks the assets that read without a problem;
    // CheckInvariants skips the rest. Entries in catalogueProblems_ do not count against an asset.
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
    // With any problem, content stays null and the chapter and catalogue maps stay empty. The
    // catalogue problems were moved out above and are returned either way.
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
        // Empties content_, so nothing that looks an asset up through FindAsset may run after
        // this.
        result.content = std::shared_ptr<const StoryContent>(std::move(content_));
    }
    return result;
}

// Builds the pointer from the outside in: the enclosing asset's pointer first, by recursion, then
// this asset's own step. The second inline unit of part "Intro" has that part as parent, "_units"
// as outer and 1 as position, which gives "/StoryPart/Intro/_units/1". Declarations are passed by
// index, which stays good when decls_ grows.
void StoryContentLoader::Reader::WritePointer(const void* reader, int64_t index, std::string& out) {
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

// The root maps section names to sections, and a section maps asset names to assets. A bad section
// is reported and passed over, so the sections after it are still declared.
void StoryContentLoader::Reader::DeclareFile(uint32_t f) {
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
        // The section name must match exactly; it settles both the family and, for units, the
        // concrete type to build.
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
            // The place keeps the key texts as views, so the text behind them has to outlive the
            // declarations; the asset gets its own copy of the name.
            Declare(section->family, section->unitType, std::string(name), assets.Item(a), f, assetPath,
                    Place{kNone, sectionName, name, -1}, false);
        }
    }
}

// Returns the declaration index, or SIZE_MAX when nothing was declared.
size_t StoryContentLoader::Reader::Declare(Family family, UnitType unitType, std::string name, Value json, uint32_t f,
                                           const JsonPath& path, const Place& place, bool isInline) {
    // The checks come before Create, so a refused object leaves no asset behind and its inline
    // assets are not declared either.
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
    // The name is passed as a copy because the message below and the default names of inline
    // assets still need it.
    void* asset = Create(family, unitType, name);
    if (!asset) {
        // Create gives null for a taken name, so the lookup finds the holder and its declaration
        // tells the reader of the message where that one is written. This is a question to DeclOf
        // in the middle of declaring, which is why its table can take in later entries.
        const Decl* prior = DeclOf(FindAsset(family, name));
        Problem(f, path, std::string("the name ") + Quoted(name) + " is already used by another " + FamilyName(family) +
                             (prior ? " (" + files_[prior->file] + ": " + BaseOf(*prior).ToPointer() + ")" : std::string()));
        return SIZE_MAX;
    }
    const size_t index = decls_.size();
    // The entry must exist before DeclareInline runs, since the nested assets name this index as
    // their parent. A parent therefore stands before its inline assets in decls_.
    decls_.push_back({family, unitType, asset, f, json, place, isInline});
    if (family != Family::Unit) fileOf_.emplace(asset, f);
    // Only units that offer a choice go here, for ChoiceDeclOf.
    if (family == Family::Unit && unitType != UnitType::Story) choiceDecls_.push_back({asset, static_cast<uint32_t>(index)});
    DeclareInline(index, name, path);
    return index;
}

// Inline assets in the reference fields of the asset just declared, in the order written.
void StoryContentLoader::Reader::DeclareInline(size_t declIndex, const std::string& ownerName, const JsonPath& base) {
    // Copied out rather than held by reference, because the nested declarations below append to
    // decls_.
    const Family family = decls_[declIndex].family;
    const uint32_t f = decls_[declIndex].file;
    const Value json = decls_[declIndex].json;
    for (uint32_t m = 0; m < json.size(); ++m) {
        const Value v = json.Item(m);
        // Only objects and arrays can hold an inline asset.
        if (!v.IsObject() && !v.IsArray()) continue;
        const std::string_view key = json.KeyAt(m);
        // Fields that are no reference are left alone here. Paths and default names use the
        // spelling in the reference table, not the key as written.
        const ReferenceField* ref = References().Find(family, key);
        if (!ref) continue;
        JsonPath fieldPath = base.Child(ref->field);
        if (ref->list && v.IsArray()) {
            for (uint32_t i = 0; i < v.size(); ++i) {
                const Value item = v.Item(i);
                // A list may mix names and inline objects. The index counts both, so in part
                // "Intro" the list ["Hello", {...}] makes one inline asset with the default name
                // "Intro/_units/1", matching its place in the JSON.
                if (!item.IsObject()) continue;
                std::string name;
                // The extra 8 leaves room for the two slashes and an index of up to six digits.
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

// Declares an inline asset under its own "name" if it has one, else under the default name built
// from its owner. Either way the name is registered with those of the sections, so it must be
// unused in its family.
void StoryContentLoader::Reader::DeclareInlineAsset(Family family, Value json, uint32_t f, const JsonPath& path, const Place& place,
                                                    std::string defaultName) {
    std::string name = std::move(defaultName);
    UnitType unitType = UnitType::Story;
    // One pass for both members: an inline unit has a dozen.
    Value n, t;
    for (uint32_t m = 0; m < json.size(); ++m) {
        const std::string_view key = json.KeyAt(m);
        // Both members looked for are four characters long, so the length alone rules out most
        // others. If a member is repeated, the last one counts.
        if (key.size() != 4) continue;
        if (JsonNameEquals(key, "name")) n = json.Item(m);
        else if (JsonNameEquals(key, "type")) t = json.Item(m);
    }
    if (n.valid()) {
        // A name of the wrong type is reported, yet the asset is still declared under its default
        // name, so problems further inside it come out in the same load.
        if (n.IsString()) name.assign(n.AsString());
        else Mistyped(f, path.Child("name"), "a string", n);
    }
    if (t.valid()) {
        // The type has to be a section name of the family the field refers to. If it is not, the
        // unit type stays Story and the declaration goes on; the problem alone already keeps the
        // content from being returned.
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
    // Sized by the number of values in the document because it is indexed by value id. kNone marks
    // a value that is no declared inline asset.
    if (inlineOf.empty()) inlineOf.assign(docs_[f]->ValueCount(), kNone);
    inlineOf[json.id()] = static_cast<uint32_t>(index);
}

// Gives null for an unknown name. The three unit types share one set of names, so a choice unit
// cannot bear the name of a plain one.
const void* StoryContentLoader::Reader::FindAsset(Family family, std::string_view name) const {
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

// T is the type a family lists its assets as, Made the concrete type built in the store. Gives
// null, and changes nothing, when the name is taken.
template <class T, class Made>
Made* StoryContentLoader::Reader::Register(StoryContent::Family<T>& family, StoryContent::Store<Made>& store, std::string name) {
    // Taken names are refused before anything is built.
    if (StoryContent::Find(family, name)) return nullptr;
    Made* asset = store.Make();
    asset->_name = std::move(name);
    // The parameter was emptied by the move, so the key has to come from the asset.
    family.byName.Insert(asset->_name, asset);
    family.list.push_back(asset);
    return asset;
}

// The result is made from the concrete type, while the rules read a unit back as a StoryUnit and
// DeclOf compares it with a StoryUnit address. StoryUnit must therefore stay at the start of every
// unit type built here.
void* StoryContentLoader::Reader::Create(Family family, UnitType unitType, std::string name) {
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

// A file naming an asset of another file needs that file read with it. Most names a file
// uses are the same few catalogues, so the last answer is kept.
void StoryContentLoader::Reader::NeedFileOf(uint32_t f, const void* asset) {
    if (asset != lastNamed_) {
        // Units are many and seldom named from another file: only they wait for DeclOf.
        auto known = fileOf_.find(asset);
        const Decl* d = known == fileOf_.end() ? DeclOf(asset) : nullptr;
        // An asset that has no declaration adds no need, and the remembered answer is left as it
        // was.
        if (known == fileOf_.end() && !d) return;
        lastNamed_ = asset;
        lastNamedFile_ = d ? d->file : known->second;
    }
    if (lastNamedFile_ == f) return;
    // Made at the first need across files, so it stays empty when each file uses only its own
    // assets.
    if (needs_.size() < files_.size()) needs_.resize(files_.size());
    std::vector<uint32_t>& needs = needs_[f];
    if (std::find(needs.begin(), needs.end(), lastNamedFile_) == needs.end()) needs.push_back(lastNamedFile_);
}

auto StoryContentLoader::Reader::DeclOf(const void* asset) -> const Decl* {
    // Sorted by asset when asked: only messages and choice parts ask. Declarations made since
    // the last question are sorted on their own and merged in.
    if (declOfAsset_.size() < decls_.size()) {
        // The table's size tells how many declarations it already covers. With 5 covered and 8
        // declared, entries 5 to 7 are appended, sorted among themselves and merged with the first
        // 5.
        const size_t sorted = declOfAsset_.size();
        declOfAsset_.reserve(decls_.size());
        for (size_t i = sorted; i < decls_.size(); ++i) declOfAsset_.push_back({decls_[i].asset, static_cast<uint32_t>(i)});
        std::sort(declOfAsset_.begin() + static_cast<std::ptrdiff_t>(sorted), declOfAsset_.end(), ByAsset);
        std::inplace_merge(declOfAsset_.begin(), declOfAsset_.begin() + static_cast<std::ptrdiff_t>(sorted),
                           declOfAsset_.end(), ByAsset);
    }
    // ByAsset compares the address only, so the 0 in the probe has no effect. The result points
    // into decls_ and holds only until another declaration is added.
    auto it = std::lower_bound(declOfAsset_.begin(), declOfAsset_.end(), std::pair<const void*, uint32_t>{asset, 0}, ByAsset);
    return it == declOfAsset_.end() || it->first != asset ? nullptr : &decls_[it->second];
}

// Choice units are few; looking among them alone spares sorting every declaration.
auto StoryContentLoader::Reader::ChoiceDeclOf(const void* asset) -> const Decl* {
    // Sorted once and not again, so this may be asked only after all files are declared; CheckPart
    // does so from the rules pass.
    if (!choiceDeclsSorted_) {
        std::sort(choiceDecls_.begin(), choiceDecls_.end(), ByAsset);
        choiceDeclsSorted_ = true;
    }
    auto it = std::lower_bound(choiceDecls_.begin(), choiceDecls_.end(), std::pair<const void*, uint32_t>{asset, 0}, ByAsset);
    return it == choiceDecls_.end() || it->first != asset ? nullptr : &decls_[it->second];
}
