#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ContextEvent.h"

namespace platform {

// Keyed texts per language, loaded from the CSV tables under a resource folder of the content
// root ("Localization/*.csv", header row `Key,RU,EN,ES`, quoted fields may hold commas and
// newlines). One set of tables, language and language event per RuntimeContext. Only the texts
// of the current language are kept, each key once: choosing another language reads the same
// tables again for it.
class LocalizationTable {
public:
    // Loads every table of the folder unless tables are already loaded. Returns false (and logs
    // an error naming the file and line) when a table is malformed; nothing of it is kept.
    static bool LoadTables(std::string_view folder);
    // What is wrong with a table: its file, the line (0 for the whole file) and a sentence.
    struct Problem {
        std::string file;
        size_t line = 0;
        std::string message;
        std::string ToString() const;  // "<file>:<line>: <message>"
    };
    // LoadTables without logging: the first problem found, or nothing once every table is
    // loaded. A table with any bad row is refused, and with it every table of the folder.
    static std::optional<Problem> TryLoadTables(std::string_view folder);
    // Reads the folder's tables again (they changed on disk) and raises languageChanged, so
    // shown labels take the new texts; on a problem the tables read before are kept.
    static std::optional<Problem> ReloadTables(std::string_view folder);
    // Reads one table's text on its own, keeping nothing; `file` names it in the problem.
    static std::optional<Problem> CheckTable(std::string_view text, std::string_view file);
    // The loaded tables have a text (perhaps empty) for `key` in `language`.
    static bool Has(std::string_view language, std::string_view key);
    static bool loaded();
    // Every key of the loaded tables and where it is written (file, line), in file order.
    struct Row {
        std::string file;
        size_t line = 0;
        std::string key;
    };
    static std::vector<Row> Rows();
    // The text of `key` in `language` as written; nothing when the tables have none.
    static std::optional<std::string> Text(std::string_view language, std::string_view key);
    // 1. loads "Localization" if nothing is loaded; 2. "" or missing key -> ""; 3. trims the key;
    // 4. no table for the current language -> error naming the language, ""; 5. found -> text
    // with its first character upper-cased; 6. absent -> logs an error, returns the trimmed key.
    static std::string Localize(std::string_view key);
    // "RU" when the device's system language is Russian and nothing was set, otherwise "EN".
    static std::string CurrentLanguage();
    static void SetCurrentLanguage(std::string_view code);  // then raises languageChanged
    struct LanguageChangedTag;
    static inline ContextEvent<LanguageChangedTag> languageChanged{};
    static std::vector<std::string> Languages();  // codes of the loaded tables, in column order

    // Where the device's language comes from (a locale such as "ru_RU.UTF-8", "ru-RU" or "ru").
    // Null restores the default, which reads LC_ALL, LC_MESSAGES, then LANG.
    static void SetSystemLanguageProvider(std::function<std::string()> provider);
    // The device's language as a lower-case code ("ru"), "" when unknown.
    static std::string SystemLanguage();
};

}  // namespace platform
