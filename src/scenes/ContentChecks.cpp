/*
 * Goes through the shipped content before it is played and appends one ContentProblem, made of a
 * file, a place inside it and a sentence, for each fault it meets. The four entry points share
 * nothing in this code but the caller's problem list; they add to it and never clear it. Story,
 * books and skins arrive as pointers that may be null when they could not be read, and the checks
 * that depend on them are then left out while the others still run. A fault normally ends only the
 * entry it belongs to, so one run can list many, and sets of names already seen keep a shared
 * picture, clip or skeleton from being listed again for every user.
 */
#include "scenes/ContentChecks.h"

#include "content/Cast.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <string>

#include "content/BookCatalogue.h"
#include "content/SkinData.h"
#include "content/SkinDataBase.h"
#include "content/SkinPreset.h"
#include "foundation/ConstantKeys.h"
#include "platform/render/Fonts.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/Resources.h"
#include "scenes/MenuClips.h"
#include "scenes/UiKit.h"
#include "content/AudioData.h"
#include "content/BackgroundSpineEffect.h"
#include "content/BackgroundsData.h"
#include "story/Bubble.h"
#include "platform/store/JsonDocument.h"
#include "content/StoryContent.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"

using platform::JsonDocument;
using platform::JsonPath;
using platform::Resources;
using Characters = ConstantKeys::Characters;

namespace ContentChecks {

namespace {

std::string Quoted(std::string_view s) { return Resources::Printable(s); }

// Makes a key fit to stand as one segment of a pointer. Keys and names taken from content go
// through here before they are joined with "/", while list positions are plain digits and are
// joined as they are.
std::string Escape(std::string_view key) {
    std::string out;
    JsonPath::AppendEscaped(out, key);
    return out;
}

// False for a name that does not resolve, for a missing path and for a plain file alike. The
// error_code overload makes a failing file system read as "not a folder" instead of throwing.
bool IsFolder(std::string_view name) {
    auto path = Resources::Resolve(name);
    std::error_code ec;
    return path && std::filesystem::is_directory(*path, ec);
}

// A picture the content names: problems go to `file` at `pointer` when the name is written in
// a JSON file, or to the picture itself when it is implied by a name.
void CheckPicture(const std::string& picture, const std::string& file, const std::string& pointer,
                  const std::string& user, std::vector<ContentProblem>& problems, bool required = true) {
    // Some pictures may be left out (the screen shows without them); a shipped one must load.
    if (!required && Resources::Unreadable(picture, UINTMAX_MAX) == "does not exist") return;
    // An empty answer means the picture is good. Otherwise the answer is the end of a sentence, so
    // the text put before it must read on into it, as in: the picture X (unit Y shows it) does not
    // exist.
    const std::string why = platform::Texture::Check(picture);
    if (why.empty()) return;
    problems.push_back({file.empty() ? picture : file, pointer,
                        "the picture " + Quoted(picture) + (user.empty() ? "" : " (" + user + ")") + " " + why});
}

}  // namespace

// Needs no parsed content, so it can report even when the story and books could not be read.
// Audio, Effects and Tutorial are not in the list; their files are asked for one by one, by the
// name the content gives them, in CheckArt and CheckSkeletons.
void CheckFolders(std::vector<ContentProblem>& problems) {
    struct Folder {
        const char* name;
        const char* holds;
    };
    static constexpr Folder kRequired[] = {
        {"Story", "the story files"},
        {"Books", "the book list"},
        {"Localization", "the texts"},
        {"Skeletons", "the characters"},
        {"Backgrounds", "the background pictures"},
        {"Skins", "the outfit catalogue"},
        {"Fonts", "the fonts"},
    };
    for (const Folder& f : kRequired) {
        if (IsFolder(f.name)) continue;
        // UINTMAX_MAX lifts the size limit, so only presence and access count here. An empty
        // answer means something readable stands under the name, and as IsFolder has already
        // turned it down, it is described as a file.
        std::string why = Resources::Unreadable(f.name, UINTMAX_MAX);
        if (why.empty()) why = "is a file";
        else if (why == "does not exist") why = "is missing";
        problems.push_back({f.name, "", std::string("the content needs this folder, which holds ") + f.holds + "; it " + why});
    }
}

// Loads the tables first, so a broken table is reported even without a story or book list. Looking
// up the keys needs both, because the set of keys is gathered from units and books together.
void CheckLocalization(const StoryContent* storyRead, const BookCatalogue* booksRead, std::vector<ContentProblem>& problems) {
    if (!IsFolder("Localization")) return;  // named with the other missing folders
    if (auto problem = platform::LocalizationTable::TryLoadTables("Localization")) {
        problems.push_back({problem->file, problem->line ? "line " + std::to_string(problem->line) : std::string(),
                            problem->message + "; the table is refused, and the content with it"});
        return;
    }
    if (!storyRead || !booksRead) return;
    const StoryContent& story = *storyRead;
    const BookCatalogue& books = *booksRead;
    // Every key the game will look up, with who asks for it (the first one is enough); the
    // sentence naming who is only written for a key that is missing.
    struct User {
        const char* what;  // "unit ", "the prompt of unit ", ...
        const std::string* name;
    };
    // Holds views and pointers, not copies: the strings behind the keys and names must stay alive
    // and unmoved until the function returns. emplace leaves an existing entry alone, which is
    // what makes the first user of a key the one named in the report.
    std::unordered_map<std::string_view, User> keys;
    keys.reserve(story.Units().size() * 2);
    for (const StoryUnit* unit : story.Units()) {
        for (const std::string& key : unit->LocalizationKeys)
            if (!key.empty()) keys.emplace(key, User{"unit ", &unit->name()});
        // Only a VariantUnit carries a prompt, so the cast picks those units out and gives null
        // for the rest.
        if (const auto* choice = dynamic_cast<const VariantUnit*>(unit))
            if (!choice->PushUpLocalizationKey().empty())
                keys.emplace(choice->PushUpLocalizationKey(), User{"the prompt of unit ", &unit->name()});
        // Speakers' names are looked up as keys like any other text. An empty view means that this
        // character has no name to show, and nothing is asked of the tables.
        const std::string_view speaker = Bubble::FindNameToView(unit->Character());
        if (!speaker.empty()) keys.emplace(speaker, User{"the speaker of unit ", &unit->name()});
    }
    for (const auto& book : books.Books()) {
        if (!book->NameKey().empty()) keys.emplace(book->NameKey(), User{"the name of book ", &book->name()});
        if (!book->DescriptionKey().empty())
            keys.emplace(book->DescriptionKey(), User{"the description of book ", &book->name()});
    }
    const std::vector<std::string> languages = platform::LocalizationTable::Languages();
    // Walks the languages the game knows, not the columns the tables have, so an additional column
    // is no problem. A language without a column gives one problem and is skipped; otherwise every
    // single key would be reported missing for it.
    for (const auto& language : ConstantKeys::NamesOf<ConstantKeys::Languages>().names) {
        const std::string code(language);
        if (std::find(languages.begin(), languages.end(), code) == languages.end()) {
            problems.push_back({"Localization", "", "no table has a column for the language " + Quoted(code)});
            continue;
        }
        std::vector<std::pair<std::string_view, User>> missing;
        for (const auto& [key, user] : keys)
            if (!platform::LocalizationTable::Has(code, key)) missing.emplace_back(key, user);
        // The order of an unordered_map is unspecified, so the findings are sorted by key to give
        // the same report for the same content. Keys are unique in the map, so no two compare
        // equal.
        std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, user] : missing)
            problems.push_back({"Localization", "", "no table has the key " + Quoted(key) + " (" + user.what +
                                                        Quoted(*user.name) + ") in " + code});
        // A text written empty would show an empty bubble, name or button to that language's
        // players; it is refused like a missing one, at its row.
        std::vector<std::pair<std::string_view, User>> empty;
        for (const auto& [key, user] : keys) {
            // No value means the key is missing, which is already reported above; only a text that
            // exists and holds nothing but spaces, tabs or line breaks counts here. For " \t"
            // find_first_not_of finds no other character and returns npos, so the key is listed.
            const std::optional<std::string> text = platform::LocalizationTable::Text(code, key);
            if (text && text->find_first_not_of(" \t\r\n") == std::string::npos) empty.emplace_back(key, user);
        }
        if (empty.empty()) continue;
        // Built only once an empty text has turned up, since it goes through all rows of all
        // tables just to find file and line. try_emplace keeps the first row of a key; a key
        // without a row is reported on the folder instead.
        std::unordered_map<std::string, platform::LocalizationTable::Row> rows;
        for (platform::LocalizationTable::Row& row : platform::LocalizationTable::Rows()) rows.try_emplace(row.key, row);
        std::sort(empty.begin(), empty.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, user] : empty) {
            auto row = rows.find(std::string(key));
            problems.push_back({row == rows.end() ? std::string("Localization") : row->second.file,
                                row == rows.end() ? std::string() : "line " + std::to_string(row->second.line),
                                "the text " + Quoted(key) + " (" + user.what + Quoted(*user.name) + ") is empty in " + code});
        }
    }
}

namespace {

// Reads a skeleton file and reports its problems and its missing pictures; null when refused.
std::shared_ptr<const platform::SkeletonData> ReadSkeleton(const std::string& file, const std::string& role,
                                                           std::vector<ContentProblem>& problems) {
    // The role opens the sentence and the reason closes it, so callers pass a phrase such as "the
    // skeleton" and no full sentence.
    const std::string why = Resources::Unreadable(file);
    if (!why.empty()) {
        problems.push_back({file, "", role + " " + why});
        return nullptr;
    }
    platform::SkeletonLoadResult result = platform::SkeletonJson::CheckResource(file);
    // The loader's problems are passed on before the result is tested, so they reach the report
    // whether or not the load gave any data.
    for (const auto& p : result.problems) problems.push_back({file, p.pointer, p.sentence});
    if (!result) return nullptr;
    const auto& skins = result.data->skins();
    const auto& slots = result.data->slots();
    for (size_t s = 0; s < skins.size(); ++s)
        for (const auto& entry : skins[s].Attachments()) {
            // An entry may have no attachment, and then there is no picture to look for.
            if (!entry.attachment) continue;
            // The index is tested against the slot list before it is used. One that is out of
            // range is written as a number, for example /skins/0/attachments/12/..., so the
            // picture can still be checked and its place given.
            const std::string slot = entry.slotIndex >= 0 && size_t(entry.slotIndex) < slots.size()
                                         ? slots[size_t(entry.slotIndex)].name
                                         : std::to_string(entry.slotIndex);
            CheckPicture(entry.attachment->image, file,
                         "/skins/" + std::to_string(s) + "/attachments/" + Escape(slot) + "/" + Escape(entry.name) + "/image",
                         "", problems);
        }
    // Missing pictures do not hold the skeleton back: the caller can still look up its animations
    // and skins.
    return result.data;
}

}  // namespace

// Reads every skeleton in the folder first, so broken ones are reported even without a story. The
// later steps compare units, declared characters and the heroine's outfits with what was read, and
// effect templates come last because they lie in a folder of their own.
void CheckSkeletons(const StoryContent* storyRead, const Velmora2::Castomization::SkinDataBase* heroineSkins,
                    const std::string& skinsFile, std::vector<ContentProblem>& problems) {
    // A file that is not in the map was not found in the folder; one that maps to null was found
    // but refused. The steps below depend on the difference: the first still has to be reported,
    // the second already has been.
    std::map<std::string, std::shared_ptr<const platform::SkeletonData>> read;
    // Every shipped skeleton goes on the chapter stage.
    for (const std::string& file : Resources::ListEntries("Skeletons", ".json"))
        read[file] = ReadSkeleton(file, "the skeleton", problems);
    if (!storyRead) return;
    const StoryContent& story = *storyRead;

    // Holds two kinds of entries: a bare file name for a missing skeleton, and file#emotion for a
    // missing animation, such as Skeletons/Velmora.json#normal. Each is therefore reported once,
    // with the first unit that needs it, however many units do.
    std::set<std::string> reported;
    for (const StoryUnit* unit : story.Units()) {
        const Characters who = unit->Character();
        if (who == Characters::None) continue;
        const std::string name(ConstantKeys::NameOf(who));
        const std::string file = "Skeletons/" + name + ".json";
        auto it = read.find(file);
        if (it == read.end()) {
            // The reason may come back empty even though the folder listing did not have the file;
            // the sentence then ends in "cannot be read" so that it is never left unfinished.
            const std::string why = Resources::Unreadable(file);
            if (reported.insert(file).second)
                problems.push_back({file, "", "the skeleton of " + name + ", whom unit " + Quoted(unit->name()) +
                                                  " puts on stage, " + (why.empty() ? "cannot be read" : why)});
            continue;
        }
        const platform::SkeletonData* skeleton = it->second.get();
        if (!skeleton) continue;  // its problems are reported already
        std::set<std::string> emotions = {"normal"};  // where a character goes back to
        // GetEmotion is asked only of units that have emotions, for each index below Lenght(). The
        // set folds repeated emotions together, and "normal" is looked for even when the unit has
        // none.
        if (unit->HasEmotions())
            for (int i = 0; i < unit->Lenght(); ++i) emotions.insert(std::string(ConstantKeys::NameOf(unit->GetEmotion(i))));
        for (const std::string& emotion : emotions)
            if (!skeleton->FindAnimation(emotion) && reported.insert(file + "#" + emotion).second)
                problems.push_back({file, "/animations", "has no animation " + Quoted(emotion) + ", which unit " +
                                                             Quoted(unit->name()) + " plays on " + name});
    }

    // A declared character is drawn with a shipped skeleton, whether or not a unit calls them yet.
    for (const CharacterDeclaration& declared : Cast::Declarations())
        if (!read.count(declared.skeleton) && !reported.count(declared.skeleton))
            problems.push_back({declared.file, declared.pointer + "/skeleton",
                                "the skeleton " + declared.skeleton + " of " + declared.name + " " +
                                    Resources::Unreadable(declared.skeleton)});

    // The heroine wears the skins of her catalogue.
    auto heroine = read.find("Skeletons/Velmora.json");
    // Runs only when the skeleton was found, was not refused and a catalogue was given; the first
    // two failures are not the catalogue's and are not reported against it.
    if (heroine != read.end() && heroine->second && heroineSkins)
        for (size_t i = 0; i < heroineSkins->Data().size(); ++i) {
            // The position in the catalogue becomes part of the pointer, so i must remain the
            // index in Data() and not a count of the named skins. An entry without a name is
            // passed over but keeps its position.
            const std::string& skin = heroineSkins->Data()[i].Name();
            if (!skin.empty() && !heroine->second->FindSkin(skin))
                problems.push_back({skinsFile,
                                    "/SkinDataBase/" + Escape(heroineSkins->name()) + "/_skins/" + std::to_string(i) + "/_name",
                                    "the heroine's skeleton Skeletons/Velmora.json has no skin " + Quoted(skin)});
        }

    std::set<std::string> templates;
    for (const BackgroundSpineEffect* effect : story.SpineEffects()) {
        // Several effects may share one template. It is read once, and its problems name the first
        // effect that uses it.
        if (!templates.insert(effect->Effect()).second) continue;
        const std::string file = "Effects/" + effect->Effect() + ".json";
        // The skeleton itself is not needed here; the call is made for the problems it adds, those
        // of the template's pictures included.
        ReadSkeleton(file, "the effect template of " + Quoted(effect->name()), problems);
    }
}

namespace {

// Four finite numbers from 0 to 1e5.
bool Quad(JsonDocument::Value v) {
    if (!v.IsArray() || v.size() != 4) return false;
    for (uint32_t i = 0; i < 4; ++i) {
        const auto item = v.Item(i);
        // isfinite is needed beside the range test because NaN compares false with both limits and
        // would pass. Both ends are allowed: 0 and 1e5 are accepted.
        if (!item.IsNumber() || !std::isfinite(item.AsDouble()) || item.AsDouble() < 0 || item.AsDouble() > 1e5) return false;
    }
    return true;
}

bool HexColor(JsonDocument::Value v) {
    if (!v.IsString()) return false;
    const std::string_view t = v.AsString();
    // Seven characters are "#" with six digits, nine are "#" with eight. "#1A2B3C" passes and the
    // short form "#FFF", with four, does not. The length is tested first, so reading t[0] is
    // valid.
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    // The cast matters: isxdigit is undefined for a negative value, which a plain char can have
    // when the text holds bytes beyond ASCII.
    for (size_t i = 1; i < t.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

// Faults of the file as a whole, such as unreadable text, broken JSON or a root that is no object,
// end the check with one problem. Past that point each entry is examined field by field and all
// its faults are listed.
void CheckBubbleArt(std::vector<ContentProblem>& problems) {
    const std::string file = UiArtSet::Manifest;
    auto path = Resources::Resolve(file);
    // symlink_status looks at the link itself and does not follow it. A description that is a link
    // to nothing therefore counts as present and goes on to be read and reported, instead of
    // passing for one that was left out.
    std::error_code ec;
    // Without a description the bubbles are drawn as flat panels.
    if (!path || !std::filesystem::exists(std::filesystem::symlink_status(*path, ec))) return;
    std::string why;
    auto text = Resources::ReadText(file, why);
    if (!text) {
        problems.push_back({file, "", "the bubble art description " + why});
        return;
    }
    JsonDocument doc;
    JsonDocument::ParseError error;
    if (!doc.Parse(*text, error)) {
        problems.push_back({file, error.pointer, error.message});
        return;
    }
    const auto root = doc.Root();
    if (!root.IsObject()) {
        problems.push_back({file, "", std::string("expected an object of art entries by name, found ") + root.KindName()});
        return;
    }
    for (uint32_t e = 0; e < root.size(); ++e) {
        const std::string at = "/" + Escape(root.KeyAt(e));
        const auto entry = root.Item(e);
        if (!entry.IsObject()) {
            problems.push_back({file, at, std::string("expected an art entry object, found ") + entry.KindName()});
            continue;
        }
        // Unknown fields are refused so that a misspelt one is noticed: "boarder" is reported here
        // under its own name.
        for (uint32_t m = 0; m < entry.size(); ++m) {
            const std::string_view key = entry.KeyAt(m);
            if (key != "file" && key != "size" && key != "border" && key != "padding" && key != "text")
                problems.push_back({file, at + "/" + Escape(key), "unknown field " + Quoted(key) + "; use file, size, border, padding and text"});
        }
        const auto picture = entry.Get("file");
        if (!picture.IsString() || picture.AsString().empty()) {
            problems.push_back({file, at + "/file", "names no picture; give the picture's name in the content folder"});
        } else {
            const std::string name(picture.AsString());
            const std::string bad = platform::Texture::Check(name);
            if (!bad.empty()) problems.push_back({file, at + "/file", "the picture " + Quoted(name) + " " + bad});
        }
        if (!Quad(entry.Get("border"))) problems.push_back({file, at + "/border", "expected four numbers from 0: left, top, right, bottom"});
        if (!Quad(entry.Get("padding"))) problems.push_back({file, at + "/padding", "expected four numbers from 0: left, top, right, bottom"});
        if (!HexColor(entry.Get("text"))) problems.push_back({file, at + "/text", "expected a colour written \"#RRGGBB\" or \"#RRGGBBAA\""});
        // Size is the one field tested for presence first, so an entry may leave it out; if it is
        // written, it must be a pair of numbers.
        if (entry.Has("size")) {
            const auto size = entry.Get("size");
            if (!size.IsArray() || size.size() != 2 || !size.Item(0).IsNumber() || !size.Item(1).IsNumber())
                problems.push_back({file, at + "/size", "expected the picture's [width, height]"});
        }
    }
}

}  // namespace

// Bubble art and fonts do not depend on the story and are checked first, whatever was read.
// Everything after them needs both story and books.
void CheckArt(const StoryContent* storyRead, const BookCatalogue* booksRead, std::vector<ContentProblem>& problems) {
    CheckBubbleArt(problems);
    for (const char* font : {UiKit::RegularFont, UiKit::BoldFont}) {
        const std::string why = platform::Fonts::Check(font);
        if (!why.empty()) problems.push_back({font, "", "the font " + why});
    }
    if (!storyRead || !booksRead) return;
    const StoryContent& story = *storyRead;
    const BookCatalogue& books = *booksRead;

    // Backgrounds: every list entry, and what each unit shows.
    std::set<std::string> backgrounds;
    // The set is shared with the units below, so each background is checked once. The lists come
    // first, and a bad picture named by both is reported with its list, not with the unit.
    for (const BackgroundsData* list : story.BackgroundLists())
        for (const std::string& name : list->Bg())
            if (backgrounds.insert(name).second) CheckPicture("Backgrounds/" + name + ".png", "", "", "in the background list " + Quoted(list->name()), problems);
    bool tutorial = false;
    for (const StoryUnit* unit : story.Units()) {
        tutorial = tutorial || unit->NeedCustomizationTutorial();
        if (!unit->UnitBackground.empty() && backgrounds.insert(unit->UnitBackground).second)
            CheckPicture("Backgrounds/" + unit->UnitBackground + ".png", "", "", "unit " + Quoted(unit->name()) + " shows it", problems);
    }
    // Looked at only if at least one unit asks for the tutorial, and even then the picture may be
    // absent; one that is there has to load.
    if (tutorial) CheckPicture("Tutorial/wardrobe_tutorial.png", "", "", "the wardrobe tutorial", problems, false);

    // Clips: Audio/<name>.ogg or .wav.
    std::set<std::string> clips;
    for (const AudioData* list : story.ClipLists())
        for (const std::string& clip : list->Clips()) {
            if (!clips.insert(clip).second) continue;
            const std::string ogg = "Audio/" + clip + ".ogg", wav = "Audio/" + clip + ".wav";
            constexpr uintmax_t kAnySize = UINTMAX_MAX;
            // One readable file of the two is enough, so a clip shipped only as .wav is fine. When
            // neither can be read, the problem is filed under the .ogg name.
            if (!Resources::Unreadable(ogg, kAnySize).empty() && !Resources::Unreadable(wav, kAnySize).empty())
                problems.push_back({ogg, "", "the clip " + Quoted(clip) + " of the list " + Quoted(list->name()) + " " +
                                                 Resources::Unreadable(ogg, kAnySize)});
        }

    // The menus' own clips.
    for (std::string_view clip : MenuClips::All) {
        const std::string name(clip), ogg = "Audio/" + name + ".ogg", wav = "Audio/" + name + ".wav";
        // The set already holds the clips of the story's lists, so a menu clip that is also in a
        // list is not reported a second time.
        if (!clips.insert(name).second) continue;
        constexpr uintmax_t kAnySize = UINTMAX_MAX;
        if (!Resources::Unreadable(ogg, kAnySize).empty() && !Resources::Unreadable(wav, kAnySize).empty())
            problems.push_back({ogg, "", "the menus' clip " + Quoted(name) + " " + Resources::Unreadable(ogg, kAnySize)});
    }

    // Books: covers, loading pictures and titles.
    const std::string booksFile = "Books/Books.json";
    for (size_t b = 0; b < books.Books().size(); ++b) {
        const BookInformation* book = books.Books()[b].get();
        // Books() and AssetName() are read with the same index, which ties a book to its key in
        // the file. The pointer is built from that key, not from the book's position.
        const std::string at = "/BookInformation/" + Escape(books.AssetName(b));
        if (!book->BookSprite().empty()) CheckPicture(book->BookSprite(), booksFile, at + "/_bookSprite", "", problems, false);
        if (!book->LoadingSprite().empty())
            CheckPicture(book->LoadingSprite(), booksFile, at + "/_loadingSprite", "", problems, false);
        for (size_t i = 0; i < book->LabelSprites().size(); ++i)
            CheckPicture(book->LabelSprites()[i], booksFile, at + "/RU_EN_ESBookLabelSprites/" + std::to_string(i), "",
                         problems, false);
    }

    // Outfit previews in the wardrobe.
    for (const auto* base : story.SkinDataBases())
        for (size_t i = 0; i < base->Data().size(); ++i) {
            // Covers every catalogue of the story, not just the heroine's. An outfit may have no
            // preview named, or name one that is not shipped; only a shipped picture that fails to
            // load is a problem.
            const std::string& preview = base->Data()[i].Preview();
            if (!preview.empty())
                CheckPicture(preview, "Skins/SkinDataBase.json",
                             "/SkinDataBase/" + Escape(base->name()) + "/_skins/" + std::to_string(i) + "/_preview", "", problems,
                             false);
        }
}

}  // namespace ContentChecks
