#include "platform/store/LocalizationTable.h"

#include <csv.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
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

struct Row {
    size_t line = 0;
    std::vector<std::string> fields;
};

// Collects rows from libcsv, remembering the line each row starts on.
struct CsvCollector {
    std::vector<Row> rows;
    Row row;
    size_t line = 1;          // line of the chunk being fed
    size_t lastRowEnd = 0;

    static void OnField(void* data, size_t length, void* self) {
        auto& c = *static_cast<CsvCollector*>(self);
        std::string field;
        field.reserve(length);
        const char* p = static_cast<const char*>(data);
        for (size_t i = 0; i < length; ++i) {
            if (p[i] == '\r' && i + 1 < length && p[i + 1] == '\n') continue;  // texts keep LF only
            field += p[i];
        }
        if (c.row.fields.empty())
            c.row.line = c.line - size_t(std::count(field.begin(), field.end(), '\n'));
        c.row.fields.push_back(std::move(field));
    }
    static void OnRow(int, void* self) {
        auto& c = *static_cast<CsvCollector*>(self);
        c.rows.push_back(std::move(c.row));
        c.row = Row{};
        c.lastRowEnd = c.line;
    }
};

struct TableError {
    size_t line;
    std::string what;
};

std::optional<TableError> ParseCsv(std::string_view text, std::vector<Row>& rows) {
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

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return TableError{0, "cannot start the CSV parser"};
    CsvCollector collector;
    std::optional<TableError> error;
    size_t pos = 0;
    // Fed line by line so every row knows where it starts.
    while (pos < text.size() && !error) {
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        size_t length = end - pos;
        if (csv_parse(&parser, text.data() + pos, length, CsvCollector::OnField, CsvCollector::OnRow, &collector) !=
            length)
            error = TableError{collector.line, std::string("malformed CSV (") + csv_strerror(csv_error(&parser)) +
                                                   "): a quote inside a field must be doubled and the field quoted"};
        pos = end;
        ++collector.line;
    }
    if (!error) {
        --collector.line;  // the last line fed
        if (csv_fini(&parser, CsvCollector::OnField, CsvCollector::OnRow, &collector) != 0)
            error = TableError{collector.lastRowEnd + 1, "a quoted field is not closed"};
    }
    csv_free(&parser);
    if (error) return error;
    rows = std::move(collector.rows);
    return std::nullopt;
}

// Reads one file into `tables`; `where` remembers where every key seen so far came from.
std::optional<TableError> ReadTable(std::string_view text, std::vector<std::string>& languages,
                                    std::map<std::string, Texts, std::less<>>& tables, Origins& where,
                                    const std::string& file) {
    std::vector<Row> rows;
    if (auto error = ParseCsv(text, rows)) return error;
    if (rows.empty()) return TableError{1, "no header row"};

    const Row& header = rows.front();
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
        Row& row = rows[r];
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
    TableState& s = S();
    if (s.loaded) return true;

    auto dir = Resources::Resolve(folder);
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) {
        Log::Error("Localization: no folder \"" + std::string(folder) + "\" in the content");
        return false;
    }
    std::vector<std::string> files = Resources::List(folder, ".csv");
    if (files.empty()) {
        Log::Error("Localization: no table (*.csv) in \"" + std::string(folder) + "\"");
        return false;
    }

    std::vector<std::string> languages;
    std::map<std::string, Texts, std::less<>> tables;
    Origins where;
    for (const std::string& file : files) {
        auto text = Resources::ReadText(file);
        if (!text) {
            Log::Error("Localization: " + file + ": cannot be read; no table of \"" + std::string(folder) +
                       "\" is loaded");
            return false;
        }
        if (auto error = ReadTable(*text, languages, tables, where, file)) {
            Log::Error("Localization: " + file + ":" + std::to_string(error->line) + ": " + error->what +
                       "; no table of \"" + std::string(folder) + "\" is loaded");
            return false;
        }
    }
    s.languages = std::move(languages);
    s.tables = std::move(tables);
    s.loaded = true;
    return true;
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
