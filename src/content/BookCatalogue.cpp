/*
 * Reads the book list from JSON text into a BookCatalogue, checking it strictly on the way. Load
 * fetches the text and hands it to Parse, which first rules out malformed text and repeated
 * members, then reads the progress slots and after them the books, since a book points to its slot
 * by name. The Reader helpers append a problem with its JSON pointer and let reading go on, so one
 * run can report several mistakes. A filled catalogue is handed out only when the file added no
 * problem.
 */
#include "content/BookCatalogue.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "foundation/ConstantKeys.h"
#include "platform/store/Json.h"
#include "platform/store/JsonDocument.h"
#include "platform/store/JsonDuplicates.h"
#include "platform/store/Resources.h"

namespace {

using platform::Json;

// A JSON pointer separates its steps with '/' and escapes with '~', so both are replaced inside a
// key: "a/b~c" becomes "a~1b~0c". Going through the key once keeps the '~' of a fresh "~1" from
// being escaped again.
std::string Escape(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Collects the messages of one file.
struct Reader {
    std::string file;
    // The caller's own list, held by reference and only appended to, so it has to outlive the
    // Reader.
    std::vector<ContentProblem>& problems;

    void Fail(const std::string& pointer, const std::string& sentence) {
        problems.push_back(ContentProblem{file, pointer, sentence});
    }

    // Returns a pointer into `object`, or null when the field is absent. Absence is reported at
    // the enclosing object, because a missing field has no place of its own. A field written as
    // null counts as present and then fails the caller's type check.
    const Json* Member(const Json& object, const std::string& at, const char* name, bool required) {
        auto it = object.find(name);
        if (it == object.end()) {
            if (required) Fail(at, std::string("the field ") + name + " is missing.");
            return nullptr;
        }
        return &*it;
    }

    // The typed readers share one pattern: when the field is absent or of the wrong type, `out`
    // keeps what it had, so the defaults of BookInformation stand for optional fields left out.
    void String(const Json& object, const std::string& at, const char* name, std::string& out, bool required) {
        const Json* v = Member(object, at, name, required);
        if (!v) return;
        if (!v->is_string()) return Fail(at + "/" + name, "expected a text.");
        out = v->get<std::string>();
    }

    void Int(const Json& object, const std::string& at, const char* name, int& out, bool required) {
        const Json* v = Member(object, at, name, required);
        if (!v) return;
        if (!v->is_number_integer()) return Fail(at + "/" + name, "expected a whole number.");
        // Read in 64 bits first, so that a value such as 3000000000 is reported instead of being
        // cut down to an int.
        const auto value = v->get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX)
            return Fail(at + "/" + name, "the number does not fit in 32 bits.");
        out = static_cast<int>(value);
    }

    void Float(const Json& object, const std::string& at, const char* name, float& out, bool required) {
        const Json* v = Member(object, at, name, required);
        if (!v) return;
        if (!v->is_number()) return Fail(at + "/" + name, "expected a number.");
        out = v->get<float>();
    }

    void Bool(const Json& object, const std::string& at, const char* name, bool& out, bool required) {
        const Json* v = Member(object, at, name, required);
        if (!v) return;
        if (!v->is_boolean()) return Fail(at + "/" + name, "expected true or false.");
        out = v->get<bool>();
    }

    void Strings(const Json& object, const std::string& at, const char* name,
                 std::vector<std::string>& out, bool required) {
        const Json* v = Member(object, at, name, required);
        if (!v) return;
        if (!v->is_array()) return Fail(at + "/" + name, "expected a list of texts.");
        // Refused items are skipped while the rest is still checked: ["a", "", "b"] leaves {"a",
        // "b"} and one problem at index 1. The shortened list does not get out, since Parse drops
        // the catalogue after a problem.
        out.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            const Json& item = (*v)[i];
            if (!item.is_string() || item.get<std::string>().empty()) {
                Fail(at + "/" + name + "/" + std::to_string(i), "expected a non-empty text.");
                continue;
            }
            out.push_back(item.get<std::string>());
        }
    }

    // [r, g, b, a] with channels 0..1; alpha may be left out.
    void Color(const Json& object, const std::string& at, const char* name, platform::Color& out) {
        const Json* v = Member(object, at, name, false);
        if (!v) return;
        const std::string here = at + "/" + name;
        if (!v->is_array() || v->size() < 3 || v->size() > 4)
            return Fail(here, "expected a colour [r, g, b] or [r, g, b, a].");
        // Starting from 1 makes a colour without alpha opaque: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v->size(); ++i) {
            const Json& c = (*v)[i];
            if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > 1)
                return Fail(here + "/" + std::to_string(i), "expected a channel between 0 and 1.");
            channels[i] = c.get<float>();
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
    }
};

const std::set<std::string> kProgressFields = {"_key"};
// Has to name each field that Parse reads from a book: a field read there but absent here would be
// reported as unknown, and that problem alone empties the catalogue.
const std::set<std::string> kBookFields = {
    "_bookName", "_bookDescription", "_bookSprite", "_bookBackgroundColor", "_chapters",
    "_startBuyedChapterNumber", "_isAvailable", "_bookProgressData", "_loadingSprite",
    "RU_EN_ESBookLabelSprites", "_labelYAnchor", "_nameKey", "_descriptionKey", "_forkKeys"};

// A name the content declares is stored as a preferences key and written in story files: plain
// letters, digits and underscores, starting with a letter.
bool IsDeclarableName(std::string_view name) {
    // The cast is needed because std::isalpha is undefined for negative char values. "Book_1"
    // passes; "1Book", "_Book" and a name of 65 characters do not.
    if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Catches misspelt optional fields, which would otherwise leave a default in place without a word.
void UnknownFields(Reader& r, const Json& object, const std::string& at, const std::set<std::string>& known) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.count(it.key())) r.Fail(at + "/" + Escape(it.key()), "unknown field.");
}

}  // namespace

// Relies on _books and _bookAssetNames having equal positions, which holds because Parse appends
// to both together. The name compared is the key in the file, not _bookName.
BookInformation* BookCatalogue::FindBook(std::string_view assetName) const {
    for (size_t i = 0; i < _books.size(); ++i)
        if (_bookAssetNames[i] == assetName) return _books[i].get();
    return nullptr;
}

// Parse also calls this on the half-built catalogue to resolve a book's slot, so the slots have to
// be read before the books.
BookProgressData* BookCatalogue::FindProgress(std::string_view assetName) const {
    for (auto& p : _progress)
        if (p->name() == assetName) return p.get();
    return nullptr;
}

std::unique_ptr<BookCatalogue> BookCatalogue::Load(std::string_view file,
                                                   std::vector<ContentProblem>& problems) {
    std::string why;
    std::optional<std::string> text = platform::Resources::ReadText(file, why);
    if (!text) {
        problems.push_back(ContentProblem{std::string(file), "", "the book list " + why + "."});
        return std::make_unique<BookCatalogue>();
    }
    return Parse(*text, file, problems);
}

std::unique_ptr<BookCatalogue> BookCatalogue::Parse(std::string_view text, std::string_view file,
                                                    std::vector<ContentProblem>& problems) {
    auto catalogue = std::make_unique<BookCatalogue>();
    // The list may arrive with problems of other files in it, so this file is judged by growth: 2
    // before and 2 after means it is accepted, 2 and then 3 that it is not.
    const size_t problemsBefore = problems.size();
    Reader r{std::string(file), problems};

    // The story files' own parser tells where the text goes wrong, in the same words.
    {
        platform::JsonDocument document;
        platform::JsonDocument::ParseError error;
        if (!document.Parse(text, error)) {
            r.Fail(error.pointer, error.message);
            return catalogue;
        }
    }
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const std::exception&) {
        r.Fail("", "the file is not valid JSON.");
        return catalogue;
    }
    // Searched in the text, because a parsed object holds one value per name and can no longer
    // show the repetition.
    if (auto twice = platform::FindDuplicateMember(text)) {
        r.Fail(twice->pointer, "the member " + platform::Resources::Printable(twice->name) +
                                   " appears twice in this object; one of them would be lost.");
        return catalogue;
    }
    if (!root.is_object()) {
        r.Fail("", "expected an object with BookProgressData and BookInformation.");
        return catalogue;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "BookProgressData" && it.key() != "BookInformation")
            r.Fail("/" + Escape(it.key()), "unknown asset type.");

    // Leaving out this section is not a problem in itself; it becomes one when a book names a slot
    // that FindProgress then cannot find.
    if (auto it = root.find("BookProgressData"); it != root.end()) {
        if (!it->is_object()) r.Fail("/BookProgressData", "expected an object of assets by name.");
        else
            for (auto a = it->begin(); a != it->end(); ++a) {
                const std::string at = "/BookProgressData/" + Escape(a.key());
                if (!a->is_object()) { r.Fail(at, "expected an object."); continue; }
                UnknownFields(r, *a, at, kProgressFields);
                auto data = std::make_unique<BookProgressData>();
                data->_name = a.key();
                if (const Json* key = r.Member(*a, at, "_key", true)) {
                    // A slot the built-in list lacks is the book's own: it keeps its progress
                    // under that name.
                    if (key->is_string() && IsDeclarableName(key->get<std::string>()))
                        data->_key = ConstantKeys::Declare<ConstantKeys::SaverKeys>(key->get<std::string>());
                    else if (key->is_number_integer() &&
                             ConstantKeys::IsDefined(static_cast<ConstantKeys::SaverKeys>(key->get<int64_t>())) &&
                             key->get<int64_t>() <= INT32_MAX && key->get<int64_t>() >= INT32_MIN)
                        data->_key = static_cast<ConstantKeys::SaverKeys>(key->get<int64_t>());
                    else r.Fail(at + "/_key", "expected a progress slot: a name of letters, digits and underscores "
                                              "(Book_1, Book_2 or the book's own), or the number of a built-in one.");
                }
                // Added even when its _key was refused, so a book that names this asset does not
                // draw a second, misleading report about a missing slot.
                catalogue->_progress.push_back(std::move(data));
            }
    }

    auto books = root.find("BookInformation");
    if (books == root.end()) {
        r.Fail("", "the field BookInformation is missing.");
    } else if (!books->is_object()) {
        r.Fail("/BookInformation", "expected an object of assets by name.");
    } else {
        std::set<std::string> bookNames;
        // Which book, and where in it, lists each chapter scene.
        std::map<std::string, std::string> chapterOwners;
        if (books->empty()) r.Fail("/BookInformation", "there is no book; the home screen needs at least one.");
        for (auto a = books->begin(); a != books->end(); ++a) {
            const std::string at = "/BookInformation/" + Escape(a.key());
            if (!a->is_object()) { r.Fail(at, "expected an object."); continue; }
            const Json& o = *a;
            UnknownFields(r, o, at, kBookFields);
            auto book = std::make_unique<BookInformation>();
            r.String(o, at, "_bookName", book->_bookName, true);
            // Only a usable name enters the set, so two books with empty names are not also
            // reported as sharing one.
            if (book->_bookName.find('\0') != std::string::npos) {
                r.Fail(at + "/_bookName", "the book name " + platform::Resources::Printable(book->_bookName) +
                                              " holds a NUL byte; it prefixes saved counters, which are plain text.");
            } else if (book->_bookName.empty()) {
                if (o.contains("_bookName")) r.Fail(at + "/_bookName", "the book needs a name: it prefixes its saved counters.");
            } else if (!bookNames.insert(book->_bookName).second) {
                r.Fail(at + "/_bookName", "another book has the same name; they would share saved counters.");
            }
            r.String(o, at, "_bookDescription", book->_bookDescription, false);
            r.String(o, at, "_bookSprite", book->_bookSprite, false);
            r.Color(o, at, "_bookBackgroundColor", book->_bookBackgroundColor);
            r.Strings(o, at, "_chapters", book->_chapters, true);
            // Asks the JSON, not book->_chapters, because that list is also empty when its items
            // were refused, and those were reported one by one.
            if (o.contains("_chapters") && o["_chapters"].is_array() && o["_chapters"].empty())
                r.Fail(at + "/_chapters", "a book needs at least one chapter.");
            for (size_t i = 0; i < book->_chapters.size(); ++i) {
                const std::string& chapter = book->_chapters[i];
                const std::string here = at + "/_chapters/" + std::to_string(i);
                if (chapter.find('\0') != std::string::npos) {
                    r.Fail(here, "the chapter name " + platform::Resources::Printable(chapter) + " holds a NUL byte.");
                    continue;
                }
                // emplace leaves an existing entry alone, so `owner` is the first place the
                // chapter was listed, also when that was in this same book.
                auto [owner, fresh] = chapterOwners.emplace(chapter, here);
                if (!fresh)
                    r.Fail(here, "the chapter " + platform::Resources::Printable(chapter) + " is already listed at " +
                                     owner->second + "; a chapter belongs to one book, once.");
            }
            r.Int(o, at, "_startBuyedChapterNumber", book->_startBuyedChapterNumber, false);
            // Skipped without chapters: no number could be valid, and size() - 1 would wrap around
            // to a huge value in the message. With 3 chapters, 0 to 2 pass, while 3 and -1 are
            // reported.
            if (!book->_chapters.empty() &&
                (book->_startBuyedChapterNumber < 0 ||
                 book->_startBuyedChapterNumber >= static_cast<int>(book->_chapters.size())))
                r.Fail(at + "/_startBuyedChapterNumber",
                       "the chapter number " + std::to_string(book->_startBuyedChapterNumber) + " is out of range: the book has chapters 0 to " +
                           std::to_string(book->_chapters.size() - 1) + ".");
            r.Bool(o, at, "_isAvailable", book->_isAvailable, false);
            std::string progress;
            r.String(o, at, "_bookProgressData", progress, true);
            if (o.contains("_bookProgressData") && o["_bookProgressData"].is_string()) {
                // A plain pointer into the catalogue's own slots. Each slot sits behind a
                // unique_ptr and keeps its address as the list grows, but the pointer ends with
                // the catalogue.
                book->_bookProgressData = catalogue->FindProgress(progress);
                if (!book->_bookProgressData)
                    r.Fail(at + "/_bookProgressData", "no BookProgressData named \"" + progress + "\".");
            }
            r.String(o, at, "_loadingSprite", book->_loadingSprite, false);
            r.Strings(o, at, "RU_EN_ESBookLabelSprites", book->RU_EN_ESBookLabelSprites, true);
            // BookLabelSprite indexes this list by language, so there has to be one entry for
            // each. The count comes from the JSON, so an item refused above does not also cause a
            // wrong-length report.
            if (o.contains("RU_EN_ESBookLabelSprites") && o["RU_EN_ESBookLabelSprites"].is_array() &&
                o["RU_EN_ESBookLabelSprites"].size() != ConstantKeys::NamesOf<ConstantKeys::Languages>().names.size())
                r.Fail(at + "/RU_EN_ESBookLabelSprites", "expected one title picture per language, in the order RU, EN, ES.");
            r.Float(o, at, "_labelYAnchor", book->_labelYAnchor, false);
            r.String(o, at, "_nameKey", book->_nameKey, true);
            r.String(o, at, "_descriptionKey", book->_descriptionKey, false);
            r.Strings(o, at, "_forkKeys", book->_forkKeys, false);
            for (size_t i = 0; i < book->_forkKeys.size(); ++i) {
                if (IsDeclarableName(book->_forkKeys[i]))
                    ConstantKeys::Declare<ConstantKeys::StoryVariantKeys>(book->_forkKeys[i]);
                else
                    r.Fail(at + "/_forkKeys/" + std::to_string(i),
                           "the fork key " + platform::Resources::Printable(book->_forkKeys[i]) +
                               " is not a name of letters, digits and underscores starting with a letter.");
            }
            // Stands until LoadProgress runs, which falls back to the same authored value when
            // nothing is saved.
            book->_buyedChapterNumber = book->_startBuyedChapterNumber;
            catalogue->_books.push_back(std::move(book));
            catalogue->_bookAssetNames.push_back(a.key());
        }
    }

    // One problem anywhere discards the slots and the books together, so no book with an
    // unresolved slot or a bad chapter number gets out.
    if (problems.size() != problemsBefore) return std::make_unique<BookCatalogue>();
    return catalogue;
}
