/*
 * Reads the CSV tables of a content folder and answers key lookups in the current language.
 * ReadTables runs ReadTable over the files into a fresh Tables value and hands it over once all of
 * them were accepted, so a bad file never leaves half a set behind. The static methods share one
 * TableState from the RuntimeContext; the texts of a single language sit in its main tables.
 * Localize settles the language, has FollowLanguage read the files again if another language was
 * chosen, and then looks up the key. Text serves tools: it reads further languages on demand and
 * keeps them in a separate map.
 */
#include "platform/store/LocalizationTable.h"

#include <algorithm>
#include <map>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/Csv.h"
#include "platform/store/Resources.h"
#include "platform/store/Utf8.h"

namespace platform {

namespace {

// Every key of every table, each once, with the text in the language read (empty when its table
// has no column for it) and where the key was written. Keys and texts lie back to back in one
// block; the index holds only offsets and hashes, so finding a key touches little memory however
// many there are. The block grows by pieces, so what it holds is never copied to grow it.
class Keys {
    // An offset rather than a string_view, so a copied Keys (ReloadTables copies one) refers to
    // its own blocks and not to those of the original.
    struct Piece {
        uint32_t block = 0, at = 0, length = 0;
    };

public:
    // `table` indexes both Tables::files and Tables::columns. An entry whose text was never set
    // views zero bytes of block 0, which exists because its key was stored first.
    struct Entry {
        Piece key, text;
        uint32_t table = 0, line = 0;
    };

    // Linear probing from the hash's home slot. The loop has no other end than a match or a free
    // slot, so it relies on Insert keeping at least half of the slots free.
    const Entry* Find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const uint32_t hash = Hash(key);
        for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (!slot.entry) return nullptr;
            // The hash is compared first, so the key's bytes are touched only for a likely match.
            if (slot.hash == hash && KeyOf(entries_[slot.entry - 1]) == key) return &entries_[slot.entry - 1];
        }
    }
    // The entry of `key`, and whether it is new.
    std::pair<Entry*, bool> Insert(std::string_view key) {
        // Keeps the index at most half full: 64 slots take 32 entries, and with 32 present (32 +
        // 1) * 2 = 66 > 64 grows it. It must come before the probe, since growing moves the slots,
        // and it also makes the first slots when there are none.
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        const uint32_t hash = Hash(key);
        for (size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.entry && slot.hash == hash && KeyOf(entries_[slot.entry - 1]) == key)
                return {&entries_[slot.entry - 1], false};
            if (slot.entry) continue;
            Entry entry;
            entry.key = Append(key);
            entries_.push_back(entry);
            // The size after the push is the new entry's number counted from 1, as Slot needs.
            slot = {hash, static_cast<uint32_t>(entries_.size())};
            return {&entries_.back(), true};
        }
    }
    void SetText(Entry& entry, std::string_view text) { entry.text = Append(text); }
    std::string_view KeyOf(const Entry& e) const { return View(e.key); }
    std::string_view TextOf(const Entry& e) const { return View(e.text); }
    // Frees the blocks as well as the index; the file and language lists are in Tables and stay.
    void Clear() { *this = Keys(); }
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : entries_) f(e);
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;  // from 1; 0 is a free slot
    };
    // Folds the upper half into the lower, so both count. Where size_t has 32 bits the shift gives
    // 0 and the hash stays as it is.
    static uint32_t Hash(std::string_view s) {
        const uint64_t h = std::hash<std::string_view>{}(s);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }
    static constexpr size_t kBlock = size_t{1} << 20;
    // Copies `s` to the end of the last block, or to a new one when it does not fit in the room
    // left; a string never spans two blocks. One longer than kBlock gets a block of its own size.
    Piece Append(std::string_view s) {
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < s.size()) {
            blocks_.emplace_back().reserve(std::max(kBlock, s.size()));
        }
        std::string& block = blocks_.back();
        const Piece piece{static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(block.size()),
                          static_cast<uint32_t>(s.size())};
        block.append(s);
        return piece;
    }
    std::string_view View(const Piece& p) const {
        return std::string_view(blocks_[p.block]).substr(p.at, p.length);
    }
    // Doubling from 64 keeps the slot count a power of two, which the `& (size - 1)` masks depend
    // on. The entries stay where they are, and the stored hashes save reading the keys again.
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        for (const Slot& slot : old) {
            if (!slot.entry) continue;
            // The keys are already known to differ, so the first free slot will do without
            // comparing.
            size_t i = slot.hash & (slots_.size() - 1);
            while (slots_[i].entry) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }

    std::vector<std::string> blocks_;
    std::deque<Entry> entries_;  // grows without moving what it holds
    std::vector<Slot> slots_;
};

struct Tables {
    std::vector<std::string> files;                   // in reading order
    // Runs parallel to `files`. Has needs it per file, because tables may offer different
    // languages.
    std::vector<std::vector<std::string>> columns;    // per file: its language codes
    std::vector<std::string> languages;               // every code, in column order
    Keys entries;
    std::string language;                             // whose texts `entries` hold
};

struct TableState {
    Tables tables;
    // Other languages' texts, read only when a tool asks for them (Text); the game never does.
    std::map<std::string, Tables, std::less<>> others;
    bool loaded = false;
    bool autoLoadTried = false;  // Localize loads the default folder once, not on every call
    // Empty until CurrentLanguage or SetCurrentLanguage settles it; afterwards the system's
    // language no longer matters.
    std::optional<std::string> current;
    std::function<std::string()> provider;
};

TableState& S() { return RuntimeContext::State<TableState>(); }

// The first variable that is set and not empty wins, in the order POSIX gives them precedence.
std::string DefaultSystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

// Carries no file name; the callers of ReadTable add it to make a Problem.
struct TableError {
    size_t line;
    std::string what;
};

// Reads the table `file` (its text) into `into` in one pass, keeping the texts of
// `into.language`; the keys seen so far are in `into.entries`.
std::optional<TableError> ReadTable(std::string_view text, Tables& into, const std::string& file) {
    // A UTF-8 byte order mark would otherwise stay at the front of the first header cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Taken before the push, so it is the index of this file.
    const auto table = static_cast<uint32_t>(into.files.size());
    into.files.push_back(file);
    into.columns.emplace_back();
    std::optional<size_t> keyColumn;
    // SIZE_MAX means this table has no column for the language. Its keys are still entered, so
    // duplicates are found and Has can answer for its other languages.
    size_t textColumn = SIZE_MAX;
    size_t width = 0;
    bool header = true;
    std::optional<TableError> problem;
    auto error = Csv::Read(
        text,
        [&](Csv::Row& row) -> std::optional<Csv::Error> {
            // The reason goes into `problem`; the Csv::Error returned holds just the line, which
            // is why `problem` is tested before `error` after the read.
            auto refuse = [&](std::string what) {
                problem = TableError{row.line, std::move(what)};
                return Csv::Error{row.line, "", false};
            };
            if (header) {
                header = false;
                // Holds the Key column too, so positions here match cell positions. With the
                // header Key,RU,EN and the language EN: keyColumn 0, textColumn 2, width 3, and
                // the file's columns are RU and EN.
                std::vector<std::string> names;
                for (size_t i = 0; i < row.fields.size(); ++i) {
                    std::string name(Utf8::Trim(row.fields[i]));
                    if (name == "Key") {
                        if (keyColumn) return refuse("two Key columns");
                        keyColumn = i;
                    } else if (name.empty()) {
                        return refuse("column " + std::to_string(i + 1) + " has no language code");
                    } else if (std::find(names.begin(), names.end(), name) != names.end()) {
                        return refuse("language column \"" + name + "\" appears twice");
                    }
                    names.push_back(name);
                }
                if (!keyColumn) return refuse("no Key column in the header row");
                if (names.size() < 2) return refuse("no language column in the header row");
                width = names.size();
                for (size_t i = 0; i < names.size(); ++i) {
                    if (i == *keyColumn) continue;
                    if (names[i] == into.language) textColumn = i;
                    if (std::find(into.languages.begin(), into.languages.end(), names[i]) == into.languages.end())
                        into.languages.push_back(names[i]);
                    into.columns.back().push_back(names[i]);
                }
                return std::nullopt;
            }
            // A row of empty cells is a blank line left by a spreadsheet.
            if (std::all_of(row.fields.begin(), row.fields.end(),
                            [](const std::string& f) { return Utf8::Trim(f).empty(); }))
                return std::nullopt;
            // From here on keyColumn and textColumn are valid indexes into the row. Blank rows
            // were let through above, whatever their number of cells.
            if (row.fields.size() != width)
                return refuse(std::to_string(row.fields.size()) + " fields where the header has " + std::to_string(width));
            std::string_view key = Utf8::Trim(row.fields[*keyColumn]);
            if (key.empty()) return refuse("empty key");
            // `into.entries` is shared by the files read so far, so a key repeated in another file
            // is refused too, and the message names the place of the first one.
            auto [entry, fresh] = into.entries.Insert(key);
            if (!fresh)
                return refuse("duplicate key \"" + std::string(key) + "\" (first at " + into.files[entry->table] + ":" +
                              std::to_string(entry->line) + ")");
            entry->table = table;
            entry->line = static_cast<uint32_t>(row.line);
            // The cell is stored untrimmed, unlike the key.
            if (textColumn != SIZE_MAX) into.entries.SetText(*entry, row.fields[textColumn]);
            return std::nullopt;
        },
        true);
    if (problem) return problem;
    if (error) return TableError{error->line, error->encoding ? error->what : "malformed CSV: " + error->what};
    // Still waiting for the header means that no row came at all.
    if (header) return TableError{1, "no header row"};
    return std::nullopt;
}

// Reads `files` whole for `language`; the first problem refuses them all.
std::optional<LocalizationTable::Problem> ReadTables(const std::vector<std::string>& files, const std::string& language,
                                                     Tables& out) {
    Tables tables;
    tables.language = language;
    for (const std::string& file : files) {
        std::string why;
        auto text = Resources::ReadText(file, why);
        if (!text) return LocalizationTable::Problem{file, 0, why};
        if (auto error = ReadTable(*text, tables, file)) return LocalizationTable::Problem{file, error->line, error->what};
    }
    // Reached only when every file was read, so on failure the caller's tables are as before.
    out = std::move(tables);
    return std::nullopt;
}

// The tables hold the current language's texts: read again when another one was chosen.
void FollowLanguage(TableState& s) {
    if (!s.loaded || !s.current || s.tables.language == *s.current) return;
    std::vector<std::string> files = s.tables.files;
    if (auto problem = ReadTables(files, *s.current, s.tables)) {
        Log::Error("Localization: " + problem->ToString() + "; the texts of " + *s.current + " are not loaded");
        // The old texts are in the wrong language, so they go. Recording the new language all the
        // same keeps later lookups from reading the bad files again each time; Localize then
        // returns the keys themselves. The file list stays, so choosing another language tries
        // anew.
        s.tables.entries.Clear();
        s.tables.language = *s.current;
    }
}

}  // namespace

bool LocalizationTable::LoadTables(std::string_view folder) {
    // Tables already loaded count as success, whichever folder is asked for.
    if (S().loaded) return true;
    if (auto problem = TryLoadTables(folder)) {
        Log::Error("Localization: " + problem->ToString() + "; no table of \"" + std::string(folder) + "\" is loaded");
        return false;
    }
    return true;
}

std::string LocalizationTable::Problem::ToString() const {
    return line ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

std::optional<LocalizationTable::Problem> LocalizationTable::TryLoadTables(std::string_view folder) {
    TableState& s = S();
    if (s.loaded) return std::nullopt;

    auto dir = Resources::Resolve(folder);
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec))
        return Problem{std::string(folder), 0, "the content has no such folder; the game's texts live there"};
    std::vector<std::string> files = Resources::List(folder, ".csv");
    if (files.empty()) return Problem{std::string(folder), 0, "the folder holds no table (*.csv)"};

    // The language a lookup would use, without settling it: the device may be known later.
    const std::string language = s.current ? *s.current : SystemLanguage() == "ru" ? "RU" : "EN";
    if (auto problem = ReadTables(files, language, s.tables)) return problem;
    // Texts of other languages read from earlier tables may no longer match; Text reads them again
    // when asked.
    s.others.clear();
    s.loaded = true;
    return std::nullopt;
}

// TryLoadTables does nothing while `loaded` is set, so the state is emptied first and put back if
// the new tables are refused. `others` is cleared only on success, so it still fits the restored
// tables.
std::optional<LocalizationTable::Problem> LocalizationTable::ReloadTables(std::string_view folder) {
    TableState& s = S();
    Tables before = s.tables;
    const bool wasLoaded = s.loaded;
    s.tables = Tables{};
    s.loaded = false;
    if (auto problem = TryLoadTables(folder)) {
        s.tables = std::move(before);
        s.loaded = wasLoaded;
        return problem;
    }
    // The language may be the same, but its texts may not be, so listeners are told as for a
    // change of language.
    languageChanged.Raise();
    return std::nullopt;
}

// Works on tables of its own and leaves the loaded ones alone, so it finds duplicate keys within
// this text but not against other files.
std::optional<LocalizationTable::Problem> LocalizationTable::CheckTable(std::string_view text, std::string_view file) {
    Tables tables;
    const std::string name(file);
    if (auto error = ReadTable(text, tables, name)) return Problem{name, error->line, error->what};
    return std::nullopt;
}

// Asks whether the key's own table has a column for the language, not whether the cell holds text:
// an empty cell counts as present. It works for languages whose texts are not in memory.
bool LocalizationTable::Has(std::string_view language, std::string_view key) {
    const Tables& t = S().tables;
    const Keys::Entry* entry = t.entries.Find(key);
    if (!entry) return false;
    const auto& columns = t.columns[entry->table];
    return std::find(columns.begin(), columns.end(), language) != columns.end();
}

bool LocalizationTable::loaded() { return S().loaded; }

std::vector<LocalizationTable::Row> LocalizationTable::Rows() {
    const Tables& t = S().tables;
    std::vector<Row> rows;
    t.entries.ForEach([&](const Keys::Entry& e) {
        rows.push_back({t.files[e.table], e.line, std::string(t.entries.KeyOf(e))});
    });
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return rows;
}

// Unlike Localize it neither loads the default folder nor changes the first letter, and it returns
// nothing instead of the key.
std::optional<std::string> LocalizationTable::Text(std::string_view language, std::string_view key) {
    TableState& s = S();
    if (!s.loaded || !Has(language, key)) return std::nullopt;
    const Tables* t = &s.tables;
    if (t->language != language) {
        auto it = s.others.find(language);
        if (it == s.others.end()) {
            Tables read;
            // A failed read is not remembered, so the next call tries again.
            if (ReadTables(s.tables.files, std::string(language), read)) return std::nullopt;
            it = s.others.emplace(std::string(language), std::move(read)).first;
        }
        t = &it->second;
    }
    const Keys::Entry* entry = t->entries.Find(key);
    // Has looked in the main tables, while these were read later from the files, which may have
    // changed since.
    if (!entry) return std::nullopt;
    return std::string(t->entries.TextOf(*entry));
}

std::string LocalizationTable::Localize(std::string_view key) {
    if (key.empty()) return {};
    TableState& s = S();
    if (!s.loaded && !s.autoLoadTried) {
        // Set before the attempt, so a folder that cannot be loaded is tried and logged once.
        s.autoLoadTried = true;
        LoadTables("Localization");
    }
    std::string_view trimmed = Utf8::Trim(key);
    // Called for its effect of filling `s.current`, which is dereferenced below.
    if (!s.current) CurrentLanguage();
    FollowLanguage(s);
    const std::string& language = *s.current;
    const auto& languages = s.tables.languages;
    // A language no table offers, or no tables at all, gives an empty string; a missing key
    // further down gives the trimmed key, so it shows on screen.
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
        Log::Error("Localization: no table for language \"" + language + "\"");
        return {};
    }
    // Has guarantees that Find does not return null, and FollowLanguage that the texts held are
    // those of `language`.
    if (Has(language, trimmed)) return Utf8::UpperFirst(s.tables.entries.TextOf(*s.tables.entries.Find(trimmed)));
    Log::Error("Localization: no text for key \"" + std::string(trimmed) + "\" in " + language);
    return std::string(trimmed);
}

std::string LocalizationTable::CurrentLanguage() {
    TableState& s = S();
    // Any system language but "ru" gives EN. TryLoadTables makes the same choice without storing
    // it.
    if (!s.current) s.current = SystemLanguage() == "ru" ? "RU" : "EN";
    return *s.current;
}

void LocalizationTable::SetCurrentLanguage(std::string_view code) {
    TableState& s = S();
    s.current = std::string(code);
    // Must come before the event, so that listeners asking for texts get the new language. The
    // code is not checked here; Localize logs one that has no column.
    FollowLanguage(s);
    languageChanged.Raise();
}

std::vector<std::string> LocalizationTable::Languages() { return S().tables.languages; }

void LocalizationTable::SetSystemLanguageProvider(std::function<std::string()> provider) {
    // Has no effect on a language already settled.
    S().provider = std::move(provider);
}

// Cuts the locale at the first separator and lowers ASCII letters: "ru_RU.UTF-8" gives "ru",
// "C.UTF-8" gives "c", and an empty locale gives an empty code.
std::string LocalizationTable::SystemLanguage() {
    TableState& s = S();
    std::string locale = s.provider ? s.provider() : DefaultSystemLocale();
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return code;
}

}  // namespace platform
