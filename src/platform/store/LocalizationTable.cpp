#include "platform/store/LocalizationTable.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/Csv.h"
#include "platform/store/Resources.h"
#include "platform/store/Utf8.h"

namespace platform {

namespace {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Texts = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;
struct KeyOrigin {
    const std::string* file;
    size_t line;
};
using Origins = std::unordered_map<std::string, KeyOrigin, StringHash, std::equal_to<>>;

struct TableState {
    std::vector<std::string> languages;
    std::map<std::string, Texts, std::less<>> tables;
    bool loaded = false;
    bool autoLoadTried = false;  // Localize loads the default folder once, not on every call
    std::optional<std::string> current;
    std::function<std::string()> provider;
};

TableState& S() { return RuntimeContext::State<TableState>(); }

std::string DefaultSystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

struct TableError {
    size_t line;
    std::string what;
};

std::optional<TableError> ParseCsv(std::string_view text, std::vector<Csv::Row>& rows) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!Utf8::Valid(text)) {
        size_t line = 1;
        char32_t c;
        for (size_t pos = 0; pos < text.size();) {
            size_t n = Utf8::Decode(text, pos, c);
            if (n == 0) break;
            if (c == '\n') ++line;
            pos += n;
        }
        return TableError{line, "not valid UTF-8"};
    }
    if (auto error = Csv::Parse(text, rows)) return TableError{error->line, "malformed CSV: " + error->what};
    return std::nullopt;
}

// Reads one file into `tables`; `where` remembers where every key seen so far came from.
std::optional<TableError> ReadTable(std::string_view text, std::vector<std::string>& languages,
                                    std::map<std::string, Texts, std::less<>>& tables, Origins& where,
                                    const std::string& file) {
    std::vector<Csv::Row> rows;
    if (auto error = ParseCsv(text, rows)) return error;
    if (rows.empty()) return TableError{1, "no header row"};

    const Csv::Row& header = rows.front();
    std::optional<size_t> keyColumn;
    std::vector<std::string> columns;
    for (size_t i = 0; i < header.fields.size(); ++i) {
        std::string name(Utf8::Trim(header.fields[i]));
        if (name == "Key") {
            if (keyColumn) return TableError{header.line, "two Key columns"};
            keyColumn = i;
        } else if (name.empty()) {
            return TableError{header.line, "column " + std::to_string(i + 1) + " has no language code"};
        } else if (std::find(columns.begin(), columns.end(), name) != columns.end()) {
            return TableError{header.line, "language column \"" + name + "\" appears twice"};
        }
        columns.push_back(name);
    }
    if (!keyColumn) return TableError{header.line, "no Key column in the header row"};
    if (columns.size() < 2) return TableError{header.line, "no language column in the header row"};

    std::vector<Texts*> columnTables(columns.size(), nullptr);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i == *keyColumn) continue;
        if (std::find(languages.begin(), languages.end(), columns[i]) == languages.end())
            languages.push_back(columns[i]);
        columnTables[i] = &tables[columns[i]];
    }

    for (size_t r = 1; r < rows.size(); ++r) {
        Csv::Row& row = rows[r];
        // A row of empty cells is a blank line left by a spreadsheet.
        if (std::all_of(row.fields.begin(), row.fields.end(),
                        [](const std::string& f) { return Utf8::Trim(f).empty(); }))
            continue;
        if (row.fields.size() != columns.size())
            return TableError{row.line, std::to_string(row.fields.size()) + " fields where the header has " +
                                            std::to_string(columns.size())};
        std::string key(Utf8::Trim(row.fields[*keyColumn]));
        if (key.empty()) return TableError{row.line, "empty key"};
        auto [seen, fresh] = where.emplace(key, KeyOrigin{&file, row.line});
        if (!fresh)
            return TableError{row.line, "duplicate key \"" + key + "\" (first at " + *seen->second.file + ":" +
                                            std::to_string(seen->second.line) + ")"};
        for (size_t i = 0; i < columns.size(); ++i)
            if (columnTables[i]) columnTables[i]->emplace(key, std::move(row.fields[i]));
    }
    return std::nullopt;
}

}  // namespace

bool LocalizationTable::LoadTables(std::string_view folder) {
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

    std::vector<std::string> languages;
    std::map<std::string, Texts, std::less<>> tables;
    Origins where;
    for (const std::string& file : files) {
        std::string why;
        auto text = Resources::ReadText(file, why);
        if (!text) return Problem{file, 0, why};
        if (auto error = ReadTable(*text, languages, tables, where, file)) return Problem{file, error->line, error->what};
    }
    s.languages = std::move(languages);
    s.tables = std::move(tables);
    s.loaded = true;
    return std::nullopt;
}

std::optional<LocalizationTable::Problem> LocalizationTable::CheckTable(std::string_view text, std::string_view file) {
    std::vector<std::string> languages;
    std::map<std::string, Texts, std::less<>> tables;
    Origins where;
    const std::string name(file);
    if (auto error = ReadTable(text, languages, tables, where, name)) return Problem{name, error->line, error->what};
    return std::nullopt;
}

bool LocalizationTable::Has(std::string_view language, std::string_view key) {
    TableState& s = S();
    auto table = s.tables.find(language);
    return table != s.tables.end() && table->second.find(key) != table->second.end();
}

bool LocalizationTable::loaded() { return S().loaded; }

std::string LocalizationTable::Localize(std::string_view key) {
    if (key.empty()) return {};
    TableState& s = S();
    if (!s.loaded && !s.autoLoadTried) {
        s.autoLoadTried = true;
        LoadTables("Localization");
    }
    std::string_view trimmed = Utf8::Trim(key);
    if (!s.current) CurrentLanguage();
    const std::string& language = *s.current;
    auto table = s.tables.find(language);
    if (table == s.tables.end()) {
        Log::Error("Localization: no table for language \"" + language + "\"");
        return {};
    }
    auto text = table->second.find(trimmed);
    if (text != table->second.end()) return Utf8::UpperFirst(text->second);
    Log::Error("Localization: no text for key \"" + std::string(trimmed) + "\" in " + language);
    return std::string(trimmed);
}

std::string LocalizationTable::CurrentLanguage() {
    TableState& s = S();
    if (!s.current) s.current = SystemLanguage() == "ru" ? "RU" : "EN";
    return *s.current;
}

void LocalizationTable::SetCurrentLanguage(std::string_view code) {
    S().current = std::string(code);
    languageChanged.Raise();
}

std::vector<std::string> LocalizationTable::Languages() { return S().languages; }

void LocalizationTable::SetSystemLanguageProvider(std::function<std::string()> provider) {
    S().provider = std::move(provider);
}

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
