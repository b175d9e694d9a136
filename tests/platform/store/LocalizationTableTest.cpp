/*
 * Checks how CSV files in a content folder become one table of texts, and what is refused on the
 * way. Tests write files into a temporary content root, load them or let the first lookup do so,
 * and read texts through the static LocalizationTable. Language, tables and system-language
 * provider are reached through static calls, so the fixture holds a new runtime context for every
 * test. Malformed input is driven by a list of cases, each naming parts of the one expected error
 * line. The last tests cover the UTF-8 helpers on their own.
 */
#include "platform/store/LocalizationTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/Utf8.h"
#include "StoreTestFolder.h"

using platform::LocalizationTable;
using platform::LogCapture;
using platform::LogLevel;

namespace {

class LocalizationTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins the device language to English, so that tests which choose no language do not
        // depend on the machine they run on.
        LocalizationTable::SetSystemLanguageProvider([] { return std::string("en_US.UTF-8"); });
        ASSERT_TRUE(platform::ContentRoot::Set(content.path()));
    }
    // Switches the language and then looks the key up. The switch stays in force after the call
    // and raises languageChanged, and the lookup loads the tables if nothing has done so yet.
    std::string In(const char* language, std::string_view key) {
        LocalizationTable::SetCurrentLanguage(language);
        return LocalizationTable::Localize(key);
    }

    platform::RuntimeContext context;
    StoreTestFolder content;
};

// Covers the forms a table may take: quoted commas, doubled quotes, a line break inside quotes, a
// blank line, a line of bare separators, a key with blanks around it and an empty last cell. The
// blank and the separator-only lines are skipped, not reported as rows with missing fields or an
// empty key.
const char* kQuotedTable =
    "Key,RU,EN,ES\n"
    "UI_001,\"Привет, мир\",\"Hello, \"\"world\"\"\",\"Hola,\nmundo\"\n"
    "\n"
    ",,,\n"
    "  UI_002\t,привет,hello,ñandú\n"
    "UI_003,ёлка,élan,\n";

TEST_F(LocalizationTableTest, QuotedFieldsTrimmedKeysAndUpperCasedFirstLetters) {
    content.Write("Localization/Texts.csv", kQuotedTable);
    ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
    EXPECT_EQ(LocalizationTable::Languages(), (std::vector<std::string>{"RU", "EN", "ES"}));
    EXPECT_EQ(In("RU", "UI_001"), "Привет, мир");
    EXPECT_EQ(In("EN", "UI_001"), "Hello, \"world\"");
    EXPECT_EQ(In("ES", "UI_001"), "Hola,\nmundo");
    // The key is trimmed on lookup as well as on loading, so blanks on either side still meet at
    // UI_002. The text starts in lower case in the file and gets its capital from the table.
    EXPECT_EQ(In("RU", " UI_002  "), "Привет");
    EXPECT_EQ(In("EN", "UI_002"), "Hello");
    EXPECT_EQ(In("ES", "\tUI_002\n"), "Ñandú");
    EXPECT_EQ(In("RU", "UI_003"), "Ёлка");
    EXPECT_EQ(In("EN", "UI_003"), "Élan");
    // An empty cell is a valid translation and reads as empty text, not as the key.
    EXPECT_EQ(In("ES", "UI_003"), "");
}

TEST_F(LocalizationTableTest, BomAndCrLfReadTheSameAsPlainLf) {
    std::string crlf = "\xEF\xBB\xBF";
    // Every line break is turned into CR LF, including the one inside the quoted Spanish text.
    // That text is still expected with a plain LF, so line ends are evened out within quotes too.
    for (const char* p = kQuotedTable; *p; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    content.Write("Localization/Texts.csv", crlf);
    ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
    EXPECT_EQ(LocalizationTable::Languages().front(), "RU") << "the BOM is not part of the first column";
    EXPECT_EQ(In("ES", "UI_001"), "Hola,\nmundo");
    EXPECT_EQ(In("RU", "UI_002"), "Привет");
}

TEST_F(LocalizationTableTest, FilesOfTheFolderAreMergedInNameOrder) {
    // Written before a.csv on purpose: the languages come out as RU, EN, DE, the order of a.csv
    // with DE added by b.csv. The two files also list EN and RU in opposite order, so cells must
    // be matched by column name.
    content.Write("Localization/b.csv", "Key,EN,RU,DE\nB,bee,би,Biene\n");
    content.Write("Localization/a.csv", "Key,RU,EN\nA,а,ay\n");
    // Its extension is not .csv, so neither its row nor its XX column may show up.
    content.Write("Localization/notes.txt", "Key,XX\nnot,a table\n");
    ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
    EXPECT_EQ(LocalizationTable::Languages(), (std::vector<std::string>{"RU", "EN", "DE"}));
    EXPECT_EQ(In("EN", "A"), "Ay");
    EXPECT_EQ(In("RU", "B"), "Би");
    EXPECT_EQ(In("DE", "B"), "Biene");

    // Loading again does nothing once tables are loaded.
    content.Write("Localization/c.csv", "Key,RU\nC,c\n");
    EXPECT_TRUE(LocalizationTable::LoadTables("Localization"));
    LogCapture log;
    // The text "c" would be capitalised to "C", the same as the key returned for a missing entry.
    // The logged line is what shows that c.csv was not read.
    EXPECT_EQ(In("RU", "C"), "C");
    EXPECT_TRUE(log.ContainsSubstring("\"C\""));
}

TEST_F(LocalizationTableTest, EmptyKeyGivesEmptyTextWithoutLoading) {
    content.Write("Localization/Texts.csv", kQuotedTable);
    LogCapture log;
    EXPECT_EQ(LocalizationTable::Localize(""), "");
    // An empty key returns before any loading, even though a good table is waiting in the folder.
    EXPECT_FALSE(LocalizationTable::loaded());
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(LocalizationTableTest, FirstLookupLoadsLocalizationFolder) {
    content.Write("Localization/Texts.csv", kQuotedTable);
    // No language was set and no table loaded: the English text comes from the pinned device
    // language and from the default folder name.
    EXPECT_EQ(LocalizationTable::Localize("UI_002"), "Hello");
    EXPECT_TRUE(LocalizationTable::loaded());
}

TEST_F(LocalizationTableTest, MissingKeyGivesTheTrimmedKeyAndLogs) {
    content.Write("Localization/Texts.csv", kQuotedTable);
    LogCapture log;
    // An unknown key is shown as itself, without its blanks, so a missing text can be seen on
    // screen.
    EXPECT_EQ(In("EN", "  UI_404 "), "UI_404");
    EXPECT_TRUE(log.ContainsSubstring("UI_404"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(LocalizationTableTest, MissingLanguageGivesEmptyTextAndNamesTheLanguage) {
    content.Write("Localization/Texts.csv", "Key,RU,EN\nUI_001,а,b\n");
    LogCapture log;
    // Here the key exists but no file has an ES column. The result is empty text, unlike the key
    // that an unknown entry gives, and the log names the language.
    EXPECT_EQ(In("ES", "UI_001"), "");
    EXPECT_TRUE(log.ContainsSubstring("\"ES\""));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(LocalizationTableTest, SettingTheLanguageRaisesTheEventAfterwards) {
    std::vector<std::string> seen;
    platform::ScopedConnection heard =
        LocalizationTable::languageChanged.Connect([&] { seen.push_back(LocalizationTable::CurrentLanguage()); });
    LocalizationTable::SetCurrentLanguage("ES");
    LocalizationTable::SetCurrentLanguage("ES");
    heard.Disconnect();
    EXPECT_EQ(seen, (std::vector<std::string>{"ES", "ES"}));
}

struct SystemLanguageCase {
    const char* locale;
    const char* expected;
};

TEST_F(LocalizationTableTest, FirstLanguageIsRussianOnlyOnARussianDevice) {
    // The part before "_", "-", "." or "@" decides, in either case and as a whole: "rus" is not
    // "ru". The country plays no part, and a Spanish device starts in English although Spanish may
    // be in the table.
    const SystemLanguageCase cases[] = {{"ru_RU.UTF-8", "RU"}, {"ru", "RU"},    {"RU-ru", "RU"},
                                        {"ru_UA@euro", "RU"},  {"en_US", "EN"}, {"es_ES.UTF-8", "EN"},
                                        {"", "EN"},            {"C", "EN"},     {"rus", "EN"}};
    for (const auto& c : cases) {
        // The first language is remembered once read, so each locale needs a context of its own.
        platform::RuntimeContext fresh;  // a run that has not chosen a language yet
        std::string locale = c.locale;
        LocalizationTable::SetSystemLanguageProvider([locale] { return locale; });
        EXPECT_EQ(LocalizationTable::CurrentLanguage(), c.expected) << "locale \"" << c.locale << "\"";
    }
    // Once chosen, the language no longer follows the device.
    LocalizationTable::SetSystemLanguageProvider([] { return std::string("ru_RU"); });
    LocalizationTable::SetCurrentLanguage("ES");
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), "ES");
}

TEST_F(LocalizationTableTest, DefaultSystemLanguageReadsTheLocaleVariables) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Copied into strings, because the pointers from getenv may become invalid when the
    // environment changes.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    // A null provider brings back the built-in one, which reads the environment.
    LocalizationTable::SetSystemLanguageProvider(nullptr);

    // Both of these are removed first, so that LANG is the one variable left to read.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(LocalizationTable::SystemLanguage(), "ru");
    setenv("LC_ALL", "es_ES.UTF-8", 1);
    EXPECT_EQ(LocalizationTable::SystemLanguage(), "es") << "LC_ALL wins over LANG";

    // The environment belongs to the whole process and later tests would see the changes. A
    // variable that was not set is removed again, not set to an empty value.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}

// One refused folder: the files to write, and texts that must all occur in the error line, in any
// order.
struct MalformedCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;
    std::vector<const char*> expected;  // parts of the error line
};

class LocalizationMalformedTest : public LocalizationTableTest,
                                  public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(LocalizationMalformedTest, IsRefusedWithFileAndLineAndNothingIsKept) {
    for (const auto& [name, text] : GetParam().files) content.Write(std::string("Localization/") + name, text);
    LogCapture log;
    EXPECT_FALSE(LocalizationTable::LoadTables("Localization"));
    EXPECT_FALSE(LocalizationTable::loaded());
    EXPECT_TRUE(LocalizationTable::Languages().empty());
    // Fatal on failure, because the next line takes the first log entry and needs one to be there.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    std::string line = log.entries().front().text;
    for (const char* part : GetParam().expected) EXPECT_NE(line.find(part), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationMalformedTest,
    ::testing::Values(
        MalformedCase{"NoKeyColumn", {{"t.csv", "Id,RU,EN\nA,b,c\n"}}, {"Localization/t.csv:1:", "no Key column"}},
        MalformedCase{"NoLanguageColumn", {{"t.csv", "Key\nA\n"}}, {"t.csv:1:", "no language"}},
        MalformedCase{"UnnamedColumn", {{"t.csv", "Key,RU,,ES\nA,b,c,d\n"}}, {"t.csv:1:", "column 3"}},
        MalformedCase{"TooFewFields", {{"t.csv", "Key,RU,EN\nA,b,c\nB,d\n"}}, {"t.csv:3:", "2 fields", "has 3"}},
        MalformedCase{"TooManyFields", {{"t.csv", "Key,RU,EN\nA,b,c,\n"}}, {"t.csv:2:", "4 fields"}},
        MalformedCase{"LineCountedAcrossQuotedNewlines",
                      {{"t.csv", "Key,RU,EN\r\n\"A\",\"one\r\ntwo\r\nthree\",c\r\nB,d\r\n"}},
                      {"t.csv:5:"}},
        MalformedCase{"EmptyKey", {{"t.csv", "Key,RU,EN\nA,b,c\n  ,d,e\n"}}, {"t.csv:3:", "empty key"}},
        MalformedCase{"DuplicateKey", {{"t.csv", "Key,RU,EN\nA,b,c\n A ,d,e\n"}}, {"t.csv:3:", "duplicate key \"A\""}},
        MalformedCase{"DuplicateKeyAcrossFiles",
                      {{"a.csv", "Key,RU\nX,1\nA,b\n"}, {"b.csv", "Key,EN\nA,c\n"}},
                      {"Localization/b.csv:2:", "first at Localization/a.csv:3"}},
        MalformedCase{"StrayQuote", {{"t.csv", "Key,RU,EN\nA,b\"x,c\n"}}, {"t.csv:2:", "malformed CSV"}},
        MalformedCase{"UnclosedQuote", {{"t.csv", "Key,RU,EN\nA,b,c\nB,\"d,e\n"}}, {"t.csv:3:", "not closed"}},
        MalformedCase{"NotUtf8", {{"t.csv", "Key,RU,EN\nA,b,c\nB,\xCF\xF0\xE8,e\n"}}, {"t.csv:3:", "UTF-8"}},
        MalformedCase{"EmptyFile", {{"t.csv", ""}}, {"t.csv:1:", "no header"}}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizationTableTest, MissingFolderIsRefused) {
    LogCapture log;
    EXPECT_FALSE(LocalizationTable::LoadTables("Localization"));
    EXPECT_TRUE(log.ContainsSubstring("\"Localization\""));
    // A path that climbs out of the content root is refused as well.
    EXPECT_FALSE(LocalizationTable::LoadTables("../Localization"));
}

struct UpperCase {
    const char* text;
    const char* expected;
};

// Only the first character changes, and it may change its length in bytes: "ı" takes two and "I"
// one. "÷" lies among the lower-case Latin letters but is no letter, and "ß" and "ŉ" have no
// single capital, so they stay. Other scripts and broken UTF-8 come back byte for byte.
TEST(Utf8Test, UpperFirstCoversLatinAndCyrillic) {
    const UpperCase cases[] = {
        {"hello", "Hello"},   {"привет", "Привет"}, {"ёлка", "Ёлка"},     {"ñandú", "Ñandú"},
        {"élan", "Élan"},     {"ÿ", "Ÿ"},           {"þorn", "Þorn"},     {"÷", "÷"},
        {"ß", "ß"},           {"µ", "Μ"},           {"łódź", "Łódź"},     {"őr", "Őr"},
        {"žena", "Žena"},     {"ĳs", "Ĳs"},         {"ıi", "Ii"},         {"ŉ", "ŉ"},
        {"ſ", "S"},           {"џем", "Џем"},       {"ґанок", "Ґанок"},   {"ѣ", "Ѣ"},
        {"ӂ", "Ӂ"},           {"ӏ", "Ӏ"},           {"ӧ", "Ӧ"},           {"ԑ", "Ԑ"},
        {"Already", "Already"}, {"Привет", "Привет"}, {"123 go", "123 go"}, {"", ""},
        {"αβ", "αβ"},         {"日本", "日本"},     {"\xFF" "bad", "\xFF" "bad"}, {"\xD0", "\xD0"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Utf8::UpperFirst(c.text), c.expected) << c.text;
}

TEST(Utf8Test, TrimAndValidity) {
    EXPECT_EQ(platform::Utf8::Trim("\t UI_001 \r\n"), "UI_001");
    EXPECT_EQ(platform::Utf8::Trim("\xC2\xA0UI\xE3\x80\x80"), "UI");  // no-break and ideographic spaces
    EXPECT_EQ(platform::Utf8::Trim(" a b "), "a b");
    // Text made of blanks alone trims to nothing.
    EXPECT_EQ(platform::Utf8::Trim("   "), "");
    EXPECT_TRUE(platform::Utf8::Valid("привет ñ 日本 😀"));
    // In order: an overlong form, a surrogate, a value above U+10FFFF, a sequence cut short and a
    // continuation byte without a lead.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
        EXPECT_FALSE(platform::Utf8::Valid(bad)) << bad;
}

}  // namespace
