#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/StoryContentFields.h"
#include "content/StoryContentLoader.h"
#include "platform/store/JsonDocument.h"

// One load: reading the files and declaring every asset (StoryContentReader.cpp), filling each
// asset from its fields (StoryContentFill.cpp), then the rules that cross assets and files
// (StoryContentRules.cpp).
class StoryContentLoader::Reader {
public:
    StoryContentLoadResult Run(const std::vector<Source>& sources);

private:
    using Family = content_loading::Family;
    using UnitType = content_loading::UnitType;
    using JsonDocument = platform::JsonDocument;
    using JsonPath = platform::JsonPath;
    using Value = platform::JsonDocument::Value;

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
    static void WritePointer(const void* reader, int64_t index, std::string& out);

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

    // ---- declaration (StoryContentReader.cpp): create every asset and register its name before
    // anything is resolved

    void DeclareFile(uint32_t f);
    size_t Declare(Family family, UnitType unitType, std::string name, Value json, uint32_t f,
                   const JsonPath& path, const Place& place, bool isInline);
    void DeclareInline(size_t declIndex, const std::string& ownerName, const JsonPath& base);
    void DeclareInlineAsset(Family family, Value json, uint32_t f, const JsonPath& path, const Place& place,
                            std::string defaultName);
    const void* FindAsset(Family family, std::string_view name) const;
    template <class T, class Made>
    Made* Register(StoryContent::Family<T>& family, StoryContent::Store<Made>& store, std::string name);
    void* Create(Family family, UnitType unitType, std::string name);
    void NeedFileOf(uint32_t f, const void* asset);
    static bool ByAsset(const std::pair<const void*, uint32_t>& a, const std::pair<const void*, uint32_t>& b) {
        return std::less<const void*>()(a.first, b.first);
    }
    const Decl* DeclOf(const void* asset);
    const Decl* ChoiceDeclOf(const void* asset);

    // ---- reading values (StoryContentFill.cpp, the one user of these templates)

    bool ReadBool(uint32_t f, Value v, const JsonPath& p, bool& out);
    bool ReadString(uint32_t f, Value v, const JsonPath& p, std::string& out, bool nullIsEmpty = false);
    bool ReadStringList(uint32_t f, Value v, const JsonPath& p, std::vector<std::string>& out);
    bool ReadInt(uint32_t f, Value v, const JsonPath& p, int& out);
    bool ReadFloat(uint32_t f, Value v, const JsonPath& p, float& out);
    template <class E>
    bool ReadEnum(uint32_t f, Value v, const JsonPath& p, const char* enumName, E& out);
    template <class List>
    bool ReadEnumList(uint32_t f, Value v, const JsonPath& p, const char* enumName, List& out);
    template <class T>
    const T* Resolve(Family target, const StoryContent::Family<T>& family, uint32_t f, Value v, const JsonPath& p,
                     bool allowNone);
    template <class T>
    bool ResolveList(Family target, const StoryContent::Family<T>& family, uint32_t f, Value v, const JsonPath& p,
                     std::vector<const T*>& out);
    template <class Handler>
    void ForEachField(const Decl& d, const JsonPath& base, Handler&& field);
    static const char* UnitTypeName(UnitType t) {
        return t == UnitType::SkinChanger ? "SkinChangerUnit" : t == UnitType::Variant ? "VariantUnit" : "StoryUnit";
    }
    void Missing(const Decl& d, const char* field, const char* why = nullptr);

    // ---- filling (StoryContentFill.cpp)

    void Fill(const Decl& d);
    void FillUnit(const Decl& d);
    void FillPart(const Decl& d);
    void FillChapter(const Decl& d);
    void FillForkData(const Decl& d);
    void FillForkPart(const Decl& d);
    void FillBackgrounds(const Decl& d);
    void FillAudio(const Decl& d);
    void FillMovement(const Decl& d);
    void FillEffect(const Decl& d);
    void FillSkinBase(const Decl& d);
    void FillSkins(uint32_t f, Value v, const JsonPath& p, std::vector<Velmora2::Castomization::SkinData>& skins);
    void FillSkinPreset(const Decl& d);

    // ---- invariants the runtime relies on (StoryContentRules.cpp)

    void CheckInvariants();
    static bool Lists(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    void CheckUnitCatalogues(const Decl& d);
    void CheckPreset(const Decl& d);
    void CheckForkCycles();
    void CheckForkPart(const Decl& d);
    void CheckPart(const Decl& d);
    void CheckChapter(const Decl& d);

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
