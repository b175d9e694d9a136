/*
 * Feeds small JSON texts to the story loader and checks what it reports and what it keeps. Two
 * tables drive most of it: slips that make loading fail and leave no content, and catalogue slips
 * that are listed separately while the content stays usable. Further tests cover how problems are
 * printed and ordered, references that form a cycle, and file names that cannot be loaded.
 * Problems are compared by file, by JSON pointer and by wording.
 */
#include "content/StoryTestSupport.h"
#include "content/VariantUnit.h"
#include "platform/store/Resources.h"

using platform::LogLevel;

namespace {

// Builds an array nested to the given depth, with nothing in the innermost one: Nested(2) gives
// "[[]]".
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One file and the first problem it must give.
struct BadCase {
    // Names the case in failure messages, as all the cases of a table run inside one test.
    const char* what;
    std::string json;
    // A std::string and not a C string, because one case expects a pointer with a NUL byte in the
    // middle.
    std::string pointer;
    std::string message;  // part of the sentence
    // Set for the deep nesting case, where the full pointer would be a long run of "/0" and
    // checking its beginning is enough.
    bool pointerPrefixOnly = false;
};

// A text may have more than one thing wrong, but the first problem reported has to be the one
// described. Some cases depend on order: a choice leading to A and B requires the chapter to list
// A and then B after it, so "C, B, A" fails at position 1. In the NUL case the expected pointer is
// built with an explicit length of 14, ten characters for "/StoryUnit", one for the slash and
// three for the name; without the length it would end at the NUL.
const BadCase kBadCases[] = {
    {"malformed JSON", "{\"StoryUnit\": {\"U\": {\"Phrases\": [\"a\",\n ]}}}", "/StoryUnit/U/Phrases/1", "line 2, column 2"},
    {"root is not an object", "[1, 2]", "", "expected an object of asset sections, found an array"},
    {"unknown section", R"({"StoryUnits": {}})", "/StoryUnits", "unknown section \"StoryUnits\""},
    {"asset is not an object", R"({"StoryUnit": {"U": 3}})", "/StoryUnit/U", "expected a StoryUnit object, found a number"},
    {"mistyped flag", R"({"StoryUnit": {"U": {"_fadeIn": "yes"}}})", "/StoryUnit/U/_fadeIn", "expected true or false, found a string"},
    {"mistyped list entry", R"({"StoryUnit": {"U": {"Phrases": ["a", 2], "LocalizationKeys": ["a", "b"]}}})", "/StoryUnit/U/Phrases/1", "expected a string, found a number"},
    {"unknown field", R"({"StoryUnit": {"U": {"_fadeInn": true}}})", "/StoryUnit/U/_fadeInn", "unknown field \"_fadeInn\" in a StoryUnit"},
    {"choice field on a plain unit", R"({"StoryUnit": {"U": {"_price": [1]}}})", "/StoryUnit/U/_price", "unknown field \"_price\" in a StoryUnit"},
    {"missing field", R"({"StoryPart": {"P": {"_units": [{"_lastUnitInPart": true}]}}, "ForkPart": {"F": {"_key": 0, "_firstLineFork": "P"}}})", "/ForkPart/F", "\"_secondLineFork\" is missing"},
    {"missing reference", R"({"StoryPart": {"P": {"_units": ["Nope"]}}})", "/StoryPart/P/_units/0", "there is no StoryUnit named \"Nope\""},
    {"reference of the wrong kind", R"({"StoryPart": {"P": {"_units": [{"_lastUnitInPart": true}], "_forkData": "P"}}})", "/StoryPart/P/_forkData", "there is no ForkData named \"P\""},
    {"enumeration number out of range", R"({"StoryUnit": {"U": {"Phrases": ["a"], "LocalizationKeys": ["a"], "_emotions": [0]}}})", "/StoryUnit/U/_emotions/0", "0 is not a value of Emotions"},
    {"enumeration name unknown", R"({"StoryUnit": {"U": {"_character": "velmora"}}})", "/StoryUnit/U/_character", "\"velmora\" is not a value of Characters (did you mean \"Velmora\"?)"},
    {"enumeration name misspelt", R"({"StoryUnit": {"U": {"_character": "Dimitry"}}})", "/StoryUnit/U/_character", "\"Dimitry\" is not a value of Characters (did you mean \"Dimitriy\"?)"},
    {"huge number", R"({"ForkData": {"F": {"_key": 0, "_value": 1e300}}})", "/ForkData/F/_value", "outside the range of a 32-bit integer"},
    {"fraction for a whole number", R"({"ForkData": {"F": {"_key": 0, "_value": 0.5}}})", "/ForkData/F/_value", "found a fraction"},
    {"float overflow", R"({"BackgroundMovementData": {"M": {"_start": 1e60}}})", "/BackgroundMovementData/M/_start", "too large for a 32-bit float"},
    {"deep nesting", "{\"StoryUnit\": {\"U\": {\"Phrases\": " + Nested(500) + "}}}", "/StoryUnit/U/Phrases/0/0/0", "nested deeper than 200 levels", true},
    {"duplicate member", R"({"StoryUnit": {"U": {"_fadeIn": true, "_fadeIn": false}}})", "/StoryUnit/U/_fadeIn", "appears twice"},
    {"duplicate asset name", R"({"StoryUnit": {"U": {}}, "VariantUnit": {"U": {}}})", "/VariantUnit/U", "\"U\" is already used by another StoryUnit (test.json: /StoryUnit/U)"},
    {"keys and phrases differ", R"({"StoryUnit": {"U": {"Phrases": ["a", "b"], "LocalizationKeys": ["a"]}}})", "/StoryUnit/U/LocalizationKeys", "has 1 keys but the unit has 2 phrases"},
    {"music without its catalogue", R"({"StoryUnit": {"U": {"Music": "night"}}})", "/StoryUnit/U/Music", "without \"_backgroundMusicData\""},
    {"last unit without the flag", R"({"StoryPart": {"P": {"_units": [{"name": "A"}]}}})", "/StoryPart/P/_units/0", "\"A\", needs \"_lastUnitInPart\""},
    {"part without units", R"({"StoryPart": {"P": {"_units": []}}})", "/StoryPart/P/_units", "at least one unit"},
    {"choice part without a choice unit", R"({"StoryPart": {"P": {"_variable": true, "_units": [{"_lastUnitInPart": true}]}}})", "/StoryPart/P/_units/0", "must be a VariantUnit"},
    {"choice leading nowhere", R"({"StoryPart": {"P": {"_variable": true, "_units": ["C"]}}, "VariantUnit": {"C": {"_lastUnitInPart": true, "_nextParts": []}}})", "/VariantUnit/C/_nextParts", "leads nowhere"},
    {"purchase without a price", R"({"VariantUnit": {"C": {"Phrases": ["a", "b"], "LocalizationKeys": ["a", "b"], "_rewardButtonsTypes": ["Free", "Purchase"], "_price": [0]}}})", "/VariantUnit/C/_price", "choice 1 is a Purchase but has no price"},
    {"parts not distinct in a chapter", R"({"StoryPart": {"P": {"_units": [{"_lastUnitInPart": true}]}}, "StoryChapter": {"Ch": {"_storyParts": ["P", "P"]}}})", "/StoryChapter/Ch/_storyParts/1", "already listed at position 0"},
    {"alternatives out of place", R"({"StoryPart": {"A": {"_units": [{"_lastUnitInPart": true}]}, "B": {"_units": [{"_lastUnitInPart": true}]},
        "C": {"_variable": true, "_units": [{"type": "VariantUnit", "Phrases": ["x", "y"], "LocalizationKeys": ["x", "y"], "_nextParts": ["A", "B"], "_lastUnitInPart": true}]}},
        "StoryChapter": {"Ch": {"_storyParts": ["C", "B", "A"]}}})", "/StoryChapter/Ch/_storyParts/1", "expected \"A\" here"},
    {"fork line that is a choice part", R"({"StoryPart": {"End": {"_units": [{"_lastUnitInPart": true}]},
        "Ask": {"_variable": true, "_units": [{"type": "VariantUnit", "Phrases": ["x", "y"], "LocalizationKeys": ["x", "y"], "_nextParts": ["End"], "_lastUnitInPart": true}]},
        "Either": {"_forkPart": {"name": "F", "_key": 0, "_firstLineFork": "End", "_secondLineFork": "Ask"}}}})",
     "/StoryPart/Either/_forkPart/_secondLineFork", "the fork line \"Ask\" is played as a plain part; it cannot be a choice part"},
    {"inline asset of an unknown type", R"({"StoryPart": {"P": {"_units": [{"type": "Unit", "_lastUnitInPart": true}]}}})", "/StoryPart/P/_units/0/type", "must be \"StoryUnit\", \"VariantUnit\", \"SkinChangerUnit\""},
    {"skin without a stable identity", R"({"SkinDataBase": {"Db": {"_saveKey": "k", "_skins": [{"_name": "hair/long"}]}}})", "/SkinDataBase/Db/_skins/0", "\"_guid\" is missing"},
    {"fork line leading back to its own part", R"({"StoryPart": {"P": {"_forkPart": "F"}, "Q": {"_units": [{"_lastUnitInPart": true}]}},
        "ForkPart": {"F": {"_key": 0, "_firstLineFork": "Q", "_secondLineFork": "P"}}})", "/StoryPart/P/_forkPart",
     "the fork lines lead back to this part (\"P\" -> \"P\")"},
    {"fork lines in a cycle", R"({"StoryPart": {"A": {"_forkPart": "ToB"}, "B": {"_forkPart": "ToC"}, "C": {"_forkPart": "ToA"},
        "End": {"_units": [{"_lastUnitInPart": true}]}},
        "ForkPart": {"ToB": {"_key": 0, "_firstLineFork": "B", "_secondLineFork": "End"},
                     "ToC": {"_key": 1, "_firstLineFork": "End", "_secondLineFork": "C"},
                     "ToA": {"_key": 2, "_firstLineFork": "A", "_secondLineFork": "End"}}})", "/StoryPart/A/_forkPart",
     "(\"A\" -> \"B\" -> \"C\" -> \"A\")"},
    {"asset name with a NUL byte", std::string("{\"StoryUnit\": {\"U\\u0000x\": {}}}"), std::string("/StoryUnit/U\0x", 14),
     "the name \"U\\0x\" holds a NUL byte"},
};

// Slips the runtime lives with but the game refuses at start: reported apart, content kept.
const BadCase kCatalogueCases[] = {
    {"preset naming a skin its catalogue lacks",
     R"({"SkinDataBase": {"Db": {"_saveKey": "k", "_skins": [{"_name": "hair/long", "_guid": "1"}]}},
         "SkinPreset": {"Look": {"_dataBase": "Db", "_skins": ["hair/long", "hat"]}}})", "/SkinPreset/Look/_skins/1",
     "the catalogue \"Db\" has no skin named \"hat\""},
    {"two skins of one name",
     R"({"SkinDataBase": {"Db": {"_saveKey": "k", "_skins": [{"_name": "hair/long", "_guid": "1"}, {"_name": "hair/long", "_guid": "2"}]}}})",
     "/SkinDataBase/Db/_skins/1/_name", "already used by skin 0"},
    {"background not in the unit's list",
     R"({"BackgroundsData": {"Bg": {"_bg": ["Park"]}}, "StoryUnit": {"U": {"_bgData": "Bg", "UnitBackground": "Pier"}}})",
     "/StoryUnit/U/UnitBackground", "\"Pier\" is not in the background list \"Bg\""},
    {"empty music list a unit plays from",
     R"({"AudioData": {"Tunes": {"_clips": []}}, "StoryUnit": {"U": {"_backgroundMusicData": "Tunes"}}})",
     "/StoryUnit/U/_backgroundMusicData", "the music list \"Tunes\" is empty"},
    {"sound not in the unit's list",
     R"({"AudioData": {"Fx": {"_clips": ["knock"]}}, "StoryUnit": {"U": {"_soundEffectsData": "Fx", "SoundEffect": "bang"}}})",
     "/StoryUnit/U/SoundEffect", "\"bang\" is not in the sound list \"Fx\""},
};

}  // namespace

class StoryContentLoaderTest : public StoryFixture {};

// Loads each broken text by itself, so no case can affect another. The case name goes with each
// check because the loop would otherwise not show which text failed.
TEST_F(StoryContentLoaderTest, EachBrokenFileIsRefusedWithItsPlace) {
    for (const BadCase& c : kBadCases) {
        StoryContentLoadResult result = StoryContentLoader::LoadSources({{"test.json", c.json}});
        EXPECT_FALSE(result.ok()) << c.what;
        // A failed load gives no content at all, not the part that could be read.
        EXPECT_EQ(result.content, nullptr) << c.what;
        ASSERT_FALSE(result.problems.empty()) << c.what;
        // Only the first problem is compared, since one slip may lead to others further on.
        const ContentProblem& p = result.problems.front();
        EXPECT_EQ(p.file, "test.json") << c.what;
        // For a prefix case the reported pointer is cut to the expected length before comparing:
        // "/StoryUnit/U/Phrases/0/0/0" matches however many levels follow it. Other cases must
        // match in full.
        EXPECT_EQ(c.pointerPrefixOnly ? p.pointer.substr(0, c.pointer.size()) : p.pointer, c.pointer) << c.what << ": " << result.ErrorText();
        EXPECT_NE(p.message.find(c.message), std::string::npos) << c.what << ": " << result.ErrorText();
    }
}

TEST_F(StoryContentLoaderTest, ProblemsPrintNulAndControlBytesEscaped) {
    // The doubled backslashes leave the escapes for the JSON parser, so the name really holds a
    // NUL and an escape byte once it is read.
    StoryContentLoadResult result = StoryContentLoader::LoadSources({{"test.json", "{\"StoryUnit\": {\"U\\u0000\\u001b\": {}}}"}});
    ASSERT_EQ(result.problems.size(), 1u);
    // Both bytes must be printed as visible text, in the pointer as well as in the sentence. A raw
    // NUL could cut the line short in a log, and a raw escape byte could be taken as a command by
    // a terminal.
    EXPECT_EQ(result.problems[0].ToString(),
              "test.json: /StoryUnit/U\\0\\x1b: the name \"U\\0\\x1b\" holds a NUL byte; names are plain text");
}

// These slips concern names looked up in a catalogue, such as a preset asking for the skin "hat"
// where only "hair/long" exists. They do not make the load fail, so a caller that looks at ok()
// alone will not notice them and has to read catalogueProblems too.
TEST_F(StoryContentLoaderTest, CatalogueSlipsAreReportedApartWithTheirPlace) {
    for (const BadCase& c : kCatalogueCases) {
        StoryContentLoadResult result = StoryContentLoader::LoadSources({{"test.json", c.json}});
        EXPECT_TRUE(result.ok()) << c.what << ": " << result.ErrorText();
        // Exactly one entry is expected, so a slip must be reported once and must not bring
        // further complaints with it.
        ASSERT_EQ(result.catalogueProblems.size(), 1u) << c.what;
        const ContentProblem& p = result.catalogueProblems.front();
        EXPECT_EQ(p.file, "test.json") << c.what;
        EXPECT_EQ(p.pointer, c.pointer) << c.what << ": " << p.ToString();
        EXPECT_NE(p.message.find(c.message), std::string::npos) << c.what << ": " << p.ToString();
    }
}

TEST_F(StoryContentLoaderTest, EveryProblemOfEveryFileIsReportedAndNothingIsKept) {
    // The first file is correct and is there to show that the load as a whole still fails because
    // of the other two.
    StoryContentLoadResult result = StoryContentLoader::LoadSources({
        {"good.json", R"({"StoryPart": {"Fine": {"_units": [{"_lastUnitInPart": true}]}}})"},
        {"a.json", R"({"StoryUnit": {"U": {"_fadeIn": 1, "_oops": true}}, "StoryPart": {"P": {"_units": ["U", "V"]}}})"},
        {"b.json", "{\"StoryUnit\": "},
    });
    EXPECT_FALSE(result.ok());
    std::vector<std::string> lines;
    for (const auto& p : result.problems) lines.push_back(p.ToString());
    // The syntax error in b.json comes first although that file is given last, because texts that
    // cannot be parsed are reported before the contents of the others are checked. Its column is
    // 15 because the text has 14 characters and ends where a value should start. In a.json the
    // broken unit U still counts as an existing name, so the part's reference to it gives no extra
    // problem and only V is reported missing.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "b.json: /StoryUnit: the text is not valid JSON: line 1, column 15: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal",
                         "a.json: /StoryUnit/U/_fadeIn: expected true or false, found a number",
                         "a.json: /StoryUnit/U/_oops: unknown field \"_oops\" in a StoryUnit",
                         "a.json: /StoryPart/P/_units/1: there is no StoryUnit named \"V\"",
                     }))
        << result.ErrorText();
}

// References are by name and may point to a part that is still being described, so the loader has
// to cope with a part that leads back to itself. Such a loop through a choice is valid, unlike
// fork lines that form a cycle, which are refused.
TEST_F(StoryContentLoaderTest, ReferenceCyclesLoadAndResolve) {
    // A choice that loops back to its own part; its other alternative forks on to a plain part.
    auto content = Load(R"({
      "StoryPart": {
        "Loop": {"_variable": true, "_units": [{"type": "VariantUnit", "name": "Again", "Phrases": ["again", "on"],
                 "LocalizationKeys": ["a", "b"],
                 "_nextParts": ["Loop", {"name": "Out", "_forkPart": "Back", "_units": [{"_lastUnitInPart": true}]}],
                 "_lastUnitInPart": true}]},
        "Plain": {"_units": [{"_lastUnitInPart": true}]}
      },
      "ForkPart": {"Back": {"_key": 2, "_firstLineFork": "Plain", "_secondLineFork": "Plain"}}
    })");
    ASSERT_TRUE(content);
    const auto* choice = content->FindPart("Loop")->GetVariantUnit();
    ASSERT_NE(choice, nullptr);
    // Comparing pointers shows that the choice leads to the very same part object and not to a
    // copy.
    EXPECT_EQ(choice->GetNextPart(0), content->FindPart("Loop"));
    // Both lines of the fork name Plain, so the result does not depend on which line the saved
    // choices would select. The part called Out is written inside the choice's list and is
    // resolved like one from the StoryPart section.
    EXPECT_EQ(choice->GetNextPart(1)->ForkPart()->FinishFork(), content->FindPart("Plain"));
}

TEST_F(StoryContentLoaderTest, FilesOutsideTheContentRootAreRefused) {
    // One name climbs out of the content folder and the other stays inside but has no file. Both
    // are reported in the order given, so the first refusal does not stop the loader from looking
    // at the next name.
    StoryContentLoadResult result = StoryContentLoader::LoadFiles({"../escape.json", "Story/missing.json"});
    EXPECT_FALSE(result.ok());
    ASSERT_EQ(result.problems.size(), 2u);
    // There is no JSON to point into when a file cannot be opened, so the pointer is empty and is
    // printed as "(root)".
    EXPECT_EQ(result.problems[0].ToString(),
              "../escape.json: (root): the story file is not a name inside the content folder (contains \"..\")");
    EXPECT_EQ(result.problems[1].ToString(), "Story/missing.json: (root): the story file does not exist");
}
