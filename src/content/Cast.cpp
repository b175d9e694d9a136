/*
 * Builds the list of declared characters from JSON files and reports what is wrong with them as
 * problems instead of throwing. Read empties the list and passes each file's text to Parse, which
 * appends the entries that pass its checks to one static store. Find and Declarations look into
 * that same store, so what they return is valid only until the next Clear or Read. A fault in the
 * file's overall shape ends that file, while a fault in one entry drops only that entry.
 */
#include "content/Cast.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/store/Json.h"
#include "platform/store/JsonDocument.h"
#include "platform/store/JsonDuplicates.h"
#include "platform/store/Resources.h"

namespace {

using platform::Json;
using platform::Resources;

// A deque, because push_back leaves references to existing elements valid: a pointer from Find
// survives later Parse calls, though not Clear.
std::deque<CharacterDeclaration>& Store() {
    static std::deque<CharacterDeclaration> declarations;
    return declarations;
}

// Stored as node names and written in story files: letters, digits and underscores.
bool IsCharacterName(std::string_view name) {
    // The cast to unsigned char matters: isalpha and isalnum are undefined for negative char
    // values, which bytes of non-ASCII text can be.
    if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

const std::set<std::string> kFileFields = {"_comment", "pixelsPerUnit", "stage", "characters"};
const std::set<std::string> kCharacterFields = {"name", "skeleton", "nameKey", "heroine", "skin", "offStageX"};

}  // namespace

namespace Cast {

void Clear() { Store().clear(); }

const std::deque<CharacterDeclaration>& Declarations() { return Store(); }

// Linear search; null when no declaration has this value, which includes built-in characters that
// no file declares.
const CharacterDeclaration* Find(ConstantKeys::Characters who) {
    for (const CharacterDeclaration& d : Store())
        if (d.value == who) return &d;
    return nullptr;
}

// Adds to the store without clearing it, so several files build one list and duplicates are found
// across them. Problems are appended too; earlier ones stay.
void Parse(std::string_view text, const std::string& file, std::vector<ContentProblem>& problems) {
    auto fail = [&](const std::string& pointer, const std::string& sentence) {
        problems.push_back({file, pointer, sentence});
    };
    {
        platform::JsonDocument document;
        platform::JsonDocument::ParseError error;
        // Runs ahead of the second parse because its error carries a pointer and a message, which
        // the catch below cannot give.
        if (!document.Parse(text, error)) return fail(error.pointer, error.message);
    }
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const std::exception&) {
        return fail("", "the file is not valid JSON");
    }
    // Checked on the raw text, since the parsed object keeps just one value per member name and
    // the repetition would no longer be visible.
    if (auto twice = platform::FindDuplicateMember(text))
        return fail(twice->pointer, "the member " + Resources::Printable(twice->name) +
                                        " appears twice in this object; one of them would be lost");
    if (!root.is_object()) return fail("", "expected an object with a list \"characters\"");
    // An unknown field at the top level is reported but does not stop the characters from loading,
    // unlike one inside an entry, which rejects that entry.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!kFileFields.count(it.key())) fail("/" + it.key(), "unknown field " + Resources::Printable(it.key()));
    auto list = root.find("characters");
    if (list == root.end()) return fail("", "the field characters is missing");
    if (!list->is_array()) return fail("/characters", "expected a list of characters");

    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string at = "/characters/" + std::to_string(i);
        if (!entry.is_object()) { fail(at, "expected an object"); continue; }
        // Cleared by faults that still let the remaining checks run, so one pass can report
        // several problems of an entry. A bad name skips the entry at once, because the later
        // checks and messages are built from it.
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kCharacterFields.count(it.key())) {
                fail(at + "/" + it.key(), "unknown field " + Resources::Printable(it.key()) +
                                              "; a character has name, skeleton, nameKey, heroine, skin and offStageX");
                ok = false;
            }
        CharacterDeclaration d;
        d.file = file;
        d.pointer = at;
        auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || !IsCharacterName(name->get<std::string>())) {
            fail(at + "/name", "a character needs a name of letters, digits and underscores starting with a letter");
            continue;
        }
        d.name = name->get<std::string>();
        if (d.name == "None") { fail(at + "/name", "\"None\" is the narrator, who has no skeleton"); continue; }
        auto skeleton = entry.find("skeleton");
        // The path follows from the name: "Velmora" must give exactly "Skeletons/Velmora.json",
        // and any other text is rejected.
        const std::string expected = "Skeletons/" + d.name + ".json";
        if (skeleton == entry.end() || !skeleton->is_string()) {
            fail(at + "/skeleton", "the field skeleton is missing: the character is drawn with " + expected);
            ok = false;
        } else if (skeleton->get<std::string>() != expected) {
            fail(at + "/skeleton", "the skeleton of " + d.name + " is " + expected + ", not " +
                                       Resources::Printable(skeleton->get<std::string>()));
            ok = false;
        }
        d.skeleton = expected;
        // hasNameKey separates a present but empty key, which means no name plate, from a missing
        // one, which a new character may not have.
        if (auto key = entry.find("nameKey"); key != entry.end()) {
            if (!key->is_string()) { fail(at + "/nameKey", "expected a text: a row of Localization/Speakers.csv"); ok = false; }
            else { d.nameKey = key->get<std::string>(); d.hasNameKey = true; }
        }
        if (auto heroine = entry.find("heroine"); heroine != entry.end()) {
            if (!heroine->is_boolean()) { fail(at + "/heroine", "expected true or false"); ok = false; }
            else d.heroine = heroine->get<bool>();
        }
        if (d.heroine && d.name != "Velmora") {
            fail(at + "/heroine", "the heroine is Velmora, whose outfits the wardrobe keeps");
            ok = false;
        }
        ConstantKeys::Characters builtIn{};
        // Both conditions are needed: a name that parses but is not built in still counts as new
        // and must bring its nameKey.
        const bool known = ConstantKeys::TryParse(d.name, builtIn) && ConstantKeys::IsBuiltIn(builtIn);
        if (!known && !d.hasNameKey) {
            fail(at + "/nameKey", "a new character needs nameKey, the row of Localization/Speakers.csv with the name "
                                  "shown over their phrases (\"\" for none)");
            ok = false;
        }
        if (!ok) continue;
        // Searches everything stored so far, so the first declaration wins, whether the repeat is
        // in this file or a later one.
        auto same = std::find_if(Store().begin(), Store().end(), [&](const auto& o) { return o.name == d.name; });
        if (same != Store().end()) {
            fail(at + "/name", "the character " + d.name + " is declared already in " + same->file + ": " + same->pointer);
            continue;
        }
        // Declared only after every check has passed, so a rejected entry never registers its
        // name.
        d.value = ConstantKeys::Declare<ConstantKeys::Characters>(d.name);
        Store().push_back(std::move(d));
    }
}

void Read(std::vector<ContentProblem>& problems) {
    // Without this, a second Read would report each character as declared already.
    Clear();
    for (const std::string& file : Resources::ListEntries(Folder, ".json")) {
        std::string why;
        std::optional<std::string> text = Resources::ReadText(file, why);
        if (!text) {
            // An unreadable file becomes a problem of its own and the remaining files are still
            // read.
            problems.push_back({file, "", "the character list " + why});
            continue;
        }
        Parse(*text, file, problems);
    }
}

}  // namespace Cast
