#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ContextEvent.h"

namespace platform {

// Keyed texts per language, loaded from the CSV tables under a resource folder of the content
// root ("Localization/*.csv", header row `Key,RU,EN,ES`, quoted fields may hold commas and
// newlines). One set of tables, language and language event per RuntimeContext.
class LocalizationTable {
public:
    // Loads every table of the folder unless tables are already loaded. Returns false (and logs
    // an error naming the file and line) when a table is malformed; nothing of it is kept.
    static bool LoadTables(std::string_view folder);
    static bool loaded();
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
