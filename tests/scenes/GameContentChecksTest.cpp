/*
 * Runs the game's content checks on a copy of the shipped content, intact and then damaged in one
 * way per case. The fixture makes the copy the content root, so a test changes files there before
 * it loads them. GameContent::Load checks everything, while Open leaves a stamp in a data folder
 * by which a later start knows content checked before. Each damage case pairs a function that
 * breaks the copy with the file, place and message a reported problem must match, and one
 * parameterized test runs the cases of the tables at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "platform/core/Log.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/GameContent.h"
#include "support/EngineFixture.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using files::ReadFile;
using files::WriteFile;

// Replaces the first `from` in the file by `to`; the case fails if it is not there.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    // Only the first match changes, so when a text occurs more than once the earliest place is
    // damaged, and the expected pointer must name that one.
    std::string text = ReadFile(file);
    const size_t at = text.find(from);
    // A failed assertion returns from this function only, not from the test that called it. The
    // file then stays as it was, and the caller has to look at HasFatalFailure.
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    WriteFile(file, text);
}

// No newline is put before the text: an added row stands on a line of its own only when the file
// already ends with one.
void Append(const fs::path& file, const std::string& text) { WriteFile(file, ReadFile(file) + text); }

// Sets a PNG's header size (and its checksum) without touching the rest of the file.
void SetPngSize(const fs::path& file, uint32_t width, uint32_t height) {
    std::string bytes = ReadFile(file);
    // The 8-byte signature, the chunk's length and type (4 bytes each), its 13 data bytes and the
    // 4-byte checksum make 33, so every index used below is inside the file.
    ASSERT_GE(bytes.size(), 33u);
    // PNG stores numbers with the highest byte first. For 4097 (0x00001001) the shifts 24, 16, 8
    // and 0 give the bytes 00 00 10 01.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, width);
    put(20, height);
    uint32_t crc = 0xffffffffu;
    // The checksum is a CRC-32 over the chunk's type and data but not its length: bytes 12 to 28,
    // which is 4 + 13 = 17 bytes. It has to run after both put calls, since it reads the size they
    // wrote.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        // 0u - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    put(29, ~crc);
    WriteFile(file, bytes);
}

// One way to damage the content and the problem that must come of it. Further problems beside the
// expected one do not fail a case.
struct DamageCase {
    // Also the last part of the test's name, so within one table it must be unique and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::function<void(const fs::path& content)> damage;
    std::string file;     // the problem names this file...
    // A std::string can hold a NUL byte where a C string would end at it: AssetNameWithANulByte
    // passes the length 24, for 17 characters, the NUL and 6 more.
    std::string where;    // ...this place (JSON pointer or "line N"; "" for the whole file)...
    // Only a part of the message has to be given, so a case can leave out wording that depends on
    // other content, such as the unit's name after "whom unit".
    std::string message;  // ...and says this
};

// Defined before kAppendedLine, whose initializer reads it: within a file such constants are set
// up in the order they are written.
const fs::path kStory = "Localization/Story.csv";

// The line a row appended to the shipped story table stands on.
std::string AppendedStoryLine() {
    const std::string text = ReadFile(fs::path(VELMORA_CONTENT_DIR) / kStory);
    return "line " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
}
const std::string kAppendedLine = AppendedStoryLine();

// GoogleTest finds this by its name and argument type, and prints a failing case by its name
// instead of as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// A copy of the shipped content in the test's folder, damaged in one way per case.
class GameContentChecksTest : public EngineFixture, public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content = tempDir / "content";
        // Each test gets a fresh copy, so damage done by one cannot reach the next or the shipped
        // folder. The loading calls take no path and go by the root set after this.
        fs::copy(VELMORA_CONTENT_DIR, content, fs::copy_options::recursive);
        ASSERT_TRUE(ContentRoot::Set(content));
    }

    std::vector<ContentProblem> Load() {
        std::vector<ContentProblem> problems;
        // Replaces the result of an earlier call, and is null when the content is refused.
        loaded = GameContent::Load(problems);
        return problems;
    }

    fs::path content;
    std::shared_ptr<GameContent> loaded;
};

TEST_F(GameContentChecksTest, TheShippedContentPassesEveryCheck) {
    std::vector<ContentProblem> problems = Load();
    std::string text;
    for (const ContentProblem& p : problems) text += p.ToString() + "\n";
    EXPECT_NE(loaded, nullptr);
    EXPECT_TRUE(problems.empty()) << text;
    // Loading also fills the localization table, which is reached through a static call and not
    // through the returned content.
    EXPECT_TRUE(LocalizationTable::loaded());
}

// A start checks the content once and reads a chapter's story when it is asked for; content
// changed since the check is checked again, and refused when damaged.
TEST_F(GameContentChecksTest, AStartChecksOncePerContentAndReadsChaptersWhenAsked) {
    const fs::path data = tempDir / "data";
    fs::create_directories(data);
    std::vector<ContentProblem> problems;
    // The data folder is new, so there is no stamp to match: this start does the full check and
    // writes the stamp that the later Open relies on.
    std::shared_ptr<GameContent> first = GameContent::Open(problems, data);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->CheckedBefore());
    EXPECT_TRUE(fs::exists(data / GameContent::StampFile));
    EXPECT_TRUE(problems.empty());

    // The home's story holds no chapter; each is read with what it names when asked.
    std::shared_ptr<GameContent> whole = GameContent::Load(problems);
    ASSERT_NE(whole, nullptr);
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(first->Chapters().size(), whole->Chapters().size());
    EXPECT_NE(first->story().FindAudioData("Home_Music"), nullptr);
    EXPECT_NE(first->HeroineSkins(), nullptr);
    for (size_t i = 0; i < whole->Chapters().size(); ++i) {
        const GameContent::ChapterEntry& entry = first->Chapters()[i];
        EXPECT_EQ(entry.scene, whole->Chapters()[i].scene);
        // Checked before ReadChapter, to show that neither the list nor the home's story holds the
        // chapter yet.
        EXPECT_EQ(entry.chapter, nullptr);
        EXPECT_EQ(first->story().FindChapter(entry.scene), nullptr);
        GameContent::ChapterStory story = first->ReadChapter(entry.scene);
        ASSERT_NE(story.chapter, nullptr) << entry.scene;
        EXPECT_NE(story.heroineSkins, nullptr);
        const auto& parts = story.chapter->StoryParts();
        const auto& expected = whole->Chapters()[i].chapter->StoryParts();
        ASSERT_EQ(parts.size(), expected.size()) << entry.scene;
        for (size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k]->name(), expected[k]->name());
            EXPECT_EQ(parts[k]->GetUnits().size(), expected[k]->GetUnits().size());
        }
        // A second read of the same scene must give the very same story object, not an equal one
        // built again.
        EXPECT_EQ(first->ReadChapter(entry.scene).story, story.story) << "the chapter read last is kept";
    }
    {
        // The capture starts right before the lookup, so the single error counted belongs to the
        // unknown name, which yields a null chapter.
        LogCapture log;
        EXPECT_EQ(first->ReadChapter("No_Such_Chapter").chapter, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }

    // Same files and same data folder, so the stamp from the first Open matches. Chapters must
    // still be readable from content known this way.
    std::shared_ptr<GameContent> again = GameContent::Open(problems, data);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->CheckedBefore());
    EXPECT_NE(again->ReadChapter("Book_1_Chapter_2").chapter, nullptr);

    // A file changed since is checked again with the rest; no data folder checks every start.
    Append(content / "Story/Home.json", "}");
    // Emptied so that front() below is a problem of the next Open. The added brace makes the JSON
    // invalid and the file one byte longer, and the stamp in the data folder must not let it
    // through.
    problems.clear();
    EXPECT_EQ(GameContent::Open(problems, data), nullptr);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().file, "Story/Home.json");
    problems.clear();
    // Without a data folder there is no stamp to go by, so the damage is found again.
    EXPECT_EQ(GameContent::Open(problems, std::nullopt), nullptr);
    EXPECT_FALSE(problems.empty());
}

// Content packaged with the program (the page) is known by the digest its build took: a start
// checks it once per digest, whatever the times its files were unpacked with.
TEST_F(GameContentChecksTest, PackagedContentIsCheckedOncePerDigest) {
    // One data folder serves all the cases below, so each later case meets the stamp that the one
    // before it left.
    const fs::path data = tempDir / "data";
    fs::create_directories(data);
    struct Case {
        const char* what;
        std::optional<std::string> digest;
        bool touch;          // the files unpacked again, with new times
        bool checkedBefore;
    };
    // The order matters. The first case leaves a stamp for a1, which the next two match, the
    // second of them despite new file times. b2 differs from a1, so the content is checked and
    // stamped anew. Without a digest the files are walked, and the result does not match the stamp
    // for b2; the last case then matches the stamp of that walk.
    const Case cases[] = {
        {"first start", "a1", false, false},
        {"same package", "a1", false, true},
        {"same package unpacked again", "a1", true, true},
        {"a new build of the content", "b2", false, false},
        {"the walk over the files, not the digest", std::nullopt, false, false},
        // Refused: the walk is used, and the case before left its stamp.
        {"a digest that would break the stamp", "b2\nfile x", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moves each file's time 5 seconds on from its own, a step large enough to show even where
        // the file system keeps whole seconds only. Folders are left alone.
        if (c.touch)
            for (const auto& entry : fs::recursive_directory_iterator(content))
                if (entry.is_regular_file())
                    fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) + std::chrono::seconds(5));
        std::vector<ContentProblem> problems;
        std::shared_ptr<GameContent> opened = GameContent::Open(problems, data, c.digest);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->CheckedBefore(), c.checkedBefore);
        EXPECT_NE(opened->ReadChapter("Book_1_Chapter_1").chapter, nullptr);
    }
}

TEST_F(GameContentChecksTest, ProblemsOfEveryKindAreReportedAtOnce) {
    Replace(content / "Story/Book_1_Chapter_2.json", "\"_units\"", "\"_unitz\"");
    Append(content / kStory, "B1C1_900,а,b\n");
    Replace(content / "Skeletons/Vanessa.json", "\"bones\"", "\"bone\"");
    WriteFile(content / "Fonts/DejaVuSans.ttf", "");
    // One call must report all four damages; a check that stopped at its first problem would leave
    // out the others.
    std::vector<ContentProblem> problems = Load();
    EXPECT_EQ(loaded, nullptr);
    std::string text;
    for (const ContentProblem& p : problems) text += p.ToString() + "\n";
    // These are searched in the printed form, where a problem with a whole file reads "(root)"; in
    // the damage cases the same place is the empty string.
    const std::string expectations[] = {"Story/Book_1_Chapter_2.json: /StoryPart/", "Localization/Story.csv: " + kAppendedLine + ": ",
                                        "Skeletons/Vanessa.json: /bone: ", "Fonts/DejaVuSans.ttf: (root): the font is not a font"};
    for (const std::string& expected : expectations)
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST_P(GameContentChecksTest, DamagedContentIsRefusedNamingFileAndPlace) {
    const DamageCase& c = GetParam();
    c.damage(content);
    // A failed assertion in the damage function returned from that function only. Going on would
    // load content that was never damaged and report a misleading failure.
    if (HasFatalFailure()) return;
    std::vector<ContentProblem> problems = Load();
    EXPECT_EQ(loaded, nullptr) << "the game would start on it";
    std::string text;
    bool found = false;
    for (const ContentProblem& p : problems) {
        text += p.ToString() + "\n";
        // All three must hold for the same problem: the right message at a wrong place does not
        // count.
        if (p.file == c.file && p.pointer == c.where && p.message.find(c.message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "expected " << c.file << ": " << c.where << ": ..." << c.message << "...\ngot:\n" << text;
}

// The cases that append a row expect the problem on kAppendedLine. The header has 4 columns, so a
// row of 3 fields falls one short. A key or a text made of a single space counts as empty. In
// BadUtf8 the byte CF opens a two-byte character and needs a next byte from 80 to BF, which F0 is
// not. MissingText renames a row's key, so the old key is asked for but stands in no table; the
// problem then names the folder and no single file.
INSTANTIATE_TEST_SUITE_P(
    LocalizationTables, GameContentChecksTest,
    ::testing::Values(
        DamageCase{"DuplicateKey", [](const fs::path& c) { Append(c / kStory, "B1C1_001,а,b,c\n"); },
                   "Localization/Story.csv", kAppendedLine, "duplicate key \"B1C1_001\" (first at Localization/Story.csv:2)"},
        DamageCase{"UnclosedQuote", [](const fs::path& c) { Append(c / kStory, "B1C1_900,\"а,b,c\n"); },
                   "Localization/Story.csv", kAppendedLine, "a quoted field is not closed"},
        DamageCase{"StrayQuote", [](const fs::path& c) { Append(c / kStory, "B1C1_900,а\"б,b,c\n"); },
                   "Localization/Story.csv", kAppendedLine, "stray quote"},
        DamageCase{"TextAfterClosingQuote", [](const fs::path& c) { Append(c / kStory, "B1C1_900,\"а\"б,b,c\n"); },
                   "Localization/Story.csv", kAppendedLine, "stray text after a closing quote"},
        DamageCase{"BadUtf8", [](const fs::path& c) { Append(c / kStory, "B1C1_900,\xCF\xF0\xE8,b,c\n"); },
                   "Localization/Story.csv", kAppendedLine, "not valid UTF-8"},
        DamageCase{"WrongFieldCount", [](const fs::path& c) { Append(c / kStory, "B1C1_900,а,b\n"); },
                   "Localization/Story.csv", kAppendedLine, "3 fields where the header has 4"},
        DamageCase{"EmptyKey", [](const fs::path& c) { Append(c / kStory, " ,а,b,c\n"); },
                   "Localization/Story.csv", kAppendedLine, "empty key"},
        DamageCase{"BadHeader", [](const fs::path& c) { Replace(c / kStory, "Key,RU,EN,ES", "Id,RU,EN,ES"); },
                   "Localization/Story.csv", "line 1", "no Key column"},
        DamageCase{"EmptyFile", [](const fs::path& c) { WriteFile(c / "Localization/Books.csv", ""); },
                   "Localization/Books.csv", "line 1", "no header row"},
        DamageCase{"MissingText", [](const fs::path& c) { Replace(c / kStory, "B1C1_002,", "B1C1_902,"); },
                   "Localization", "", "no table has the key \"B1C1_002\""},
        DamageCase{"TextEmptyInOneLanguage",
                   [](const fs::path& c) { Replace(c / kStory, "Tonight every window was dark. Every window but one.", " "); },
                   "Localization/Story.csv", "line 3", "the text \"B1C1_002\" (unit \"B1C1_Arrival_Outside\") is empty in EN"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file with the problem need not be the file that was changed: renaming the skin "necklace" in
// Velmora.json gives a problem in SkinDataBase.json, which still names it. That case searches for
// text that spans a line break and its indentation, so laying out Velmora.json anew makes Replace
// fail. A missing skeleton, effect template or clip is reported under its own path with an empty
// place, but a missing attachment picture at the skeleton's image entry.
INSTANTIATE_TEST_SUITE_P(
    StageAndOutfits, GameContentChecksTest,
    ::testing::Values(
        DamageCase{"CharacterWithoutSkeleton", [](const fs::path& c) { fs::remove(c / "Skeletons/Dimitriy.json"); },
                   "Skeletons/Dimitriy.json", "", "the skeleton of Dimitriy, whom unit"},
        DamageCase{"DamagedSkeleton",
                   [](const fs::path& c) { Replace(c / "Skeletons/Vanessa.json", "\"parent\": \"root\"", "\"parent\": \"roof\""); },
                   "Skeletons/Vanessa.json", "/bones/1/parent", "The parent \"roof\""},
        DamageCase{"EmotionTheSkeletonLacks",
                   [](const fs::path& c) { Replace(c / "Skeletons/Dimitriy.json", "\"name\": \"normal\"", "\"name\": \"usual\""); },
                   "Skeletons/Dimitriy.json", "/animations", "has no animation \"normal\""},
        DamageCase{"AttachmentPictureMissing", [](const fs::path& c) { fs::remove_all(c / "Skeletons/Vanessa"); },
                   "Skeletons/Vanessa.json", "/skins/0/attachments/body/body/image", "is not shipped"},
        DamageCase{"EffectTemplateMissing", [](const fs::path& c) { fs::remove(c / "Effects/DustMotes.json"); },
                   "Effects/DustMotes.json", "", "the effect template of \"DustMotes\" does not exist"},
        DamageCase{"PresetNamesAMissingSkin",
                   [](const fs::path& c) { Replace(c / "Skins/SkinDataBase.json", "[\"necklace\"]", "[\"cape\"]"); },
                   "Skins/SkinDataBase.json", "/SkinPreset/Locket_outfit/_skins/0", "has no skin named \"cape\""},
        DamageCase{"DuplicateSkinName",
                   [](const fs::path& c) { Replace(c / "Skins/SkinDataBase.json", "\"_name\": \"hair/bun\"", "\"_name\": \"hair/long\""); },
                   "Skins/SkinDataBase.json", "/SkinDataBase/VelmoraSkins/_skins/7/_name", "already used by skin 2"},
        DamageCase{"SkinTheHeroineLacks",
                   [](const fs::path& c) { Replace(c / "Skeletons/Velmora.json", "\"name\": \"necklace\",\n   \"attachments\"",
                                                   "\"name\": \"cape\",\n   \"attachments\""); },
                   "Skins/SkinDataBase.json", "/SkinDataBase/VelmoraSkins/_skins/6/_name",
                   "the heroine's skeleton Skeletons/Velmora.json has no skin \"necklace\""},
        DamageCase{"UnitBackgroundNotInItsList",
                   [](const fs::path& c) {
                       // Replace changes the first unit with this background, which the expected
                       // pointer gives as unit 0 of B1C1_Morning_Vanessa.
                       Replace(c / "Story/Book_1_Chapter_1.json", "\"UnitBackground\": \"OP_Velmoras_house_day\"",
                               "\"UnitBackground\": \"OP_attic_day\"");
                   },
                   "Story/Book_1_Chapter_1.json", "/StoryPart/B1C1_Morning_Vanessa/_units/0/UnitBackground",
                   "\"OP_attic_day\" is not in the background list \"Book_1_Backgrounds\""},
        DamageCase{"EmptyMusicListAUnitUses",
                   [](const fs::path& c) {
                       // The list is emptied in the stage file, but the problem is expected at the
                       // unit that uses it, in the chapter's file. Replace needs the four names
                       // exactly as they are written, so a change to the shipped list means a
                       // change here.
                       Replace(c / "Story/Book_1_Stage.json",
                               "[\"night_theme\", \"morning_theme\", \"tension_theme\", \"music_box_theme\"]", "[]");
                   },
                   "Story/Book_1_Chapter_1.json", "/StoryPart/B1C1_Morning_Vanessa/_units/0/_backgroundMusicData",
                   "the music list \"Book_1_Music\" is empty"},
        DamageCase{"ClipNotShipped", [](const fs::path& c) { fs::remove(c / "Audio/chime.ogg"); },
                   "Audio/chime.ogg", "", "the clip \"chime\" of the list \"Book_1_Sounds\" does not exist"},
        DamageCase{"MenuClipNotShipped", [](const fs::path& c) { fs::remove(c / "Audio/ui_back.ogg"); },
                   "Audio/ui_back.ogg", "", "the menus' clip \"ui_back\" does not exist"},
        DamageCase{"FontNotAFont", [](const fs::path& c) { WriteFile(c / "Fonts/DejaVuSans-Bold.ttf", "not a font"); },
                   "Fonts/DejaVuSans-Bold.ttf", "", "is not a font that can be opened"},
        DamageCase{"FontsFolderMissing", [](const fs::path& c) { fs::remove_all(c / "Fonts"); },
                   "Fonts", "", "the content needs this folder, which holds the fonts; it is missing"},
        DamageCase{"BubbleArtMalformed",
                   [](const fs::path& c) { Replace(c / "UI/bubbles.json", "\"#2E2140\"", "\"plum\""); },
                   "UI/bubbles.json", "/bubble_speech/text", "expected a colour"},
        DamageCase{"BubbleArtDuplicateEntry",
                   [](const fs::path& c) { Replace(c / "UI/bubbles.json", "\"bubble_thought\"", "\"bubble_speech\""); },
                   "UI/bubbles.json", "/bubble_speech", "appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// SetPngSize leaves the pixel data as it was, so these cases rely on the size being read from the
// header. 4097 is one pixel over the limit of 4096. The cut book cover is 10 bytes long: the
// 8-byte PNG signature and 2 bytes of the first chunk's length. That count is passed to
// std::string because the literal holds NUL bytes, at which it would otherwise end.
INSTANTIATE_TEST_SUITE_P(
    Pictures, GameContentChecksTest,
    ::testing::Values(
        DamageCase{"BackgroundLargerThanAllowed",
                   [](const fs::path& c) { SetPngSize(c / "Backgrounds/OP_attic.png", 100000, 5000); },
                   "Backgrounds/OP_attic.png", "", "is 100000x5000 pixels; a picture may be at most 4096 pixels on a side"},
        DamageCase{"SkinPreviewOneTooWide",
                   [](const fs::path& c) { SetPngSize(c / "Skins/necklace.png", 4097, 10); },
                   "Skins/SkinDataBase.json", "/SkinDataBase/VelmoraSkins/_skins/6/_preview", "is 4097x10 pixels"},
        DamageCase{"BookCoverHeaderCutShort",
                   [](const fs::path& c) { WriteFile(c / "Books/Velmora_cover.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)); },
                   "Books/Books.json", "/BookInformation/Velmora/_bookSprite", "its header is damaged"},
        DamageCase{"StoryFileTooBig",
                   [](const fs::path& c) {
                       WriteFile(c / "Story/Huge.json", "{}");
                       // 32 << 20 is 33554432, the largest size allowed, and one more byte makes
                       // 33554433. resize_file fills the new part with zero bytes, so the test
                       // never builds a text that large in memory.
                       fs::resize_file(c / "Story/Huge.json", (uintmax_t{32} << 20) + 1);
                   },
                   "Story/Huge.json", "", "is 33554433 bytes; a content file may have at most 33554432 bytes (32 MB)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first cases concern what stands at a story file's path: a folder, a pipe or a link. Opening
// a pipe for reading normally waits for a writer, and none comes here, so the kind of file has to
// be known before it is read. The later cases concern names and numbers that must fit what the
// content declares. A NUL byte is written into the JSON as an escape and shown in the message as a
// backslash and a 0.
INSTANTIATE_TEST_SUITE_P(
    RealPlaces, GameContentChecksTest,
    ::testing::Values(
        DamageCase{"StoryFileIsAFolder", [](const fs::path& c) { fs::create_directory(c / "Story/Book_3.json"); },
                   "Story/Book_3.json", "", "the story file is a folder, not a file"},
        DamageCase{"StoryFileIsAFifo",
                   [](const fs::path& c) { ASSERT_EQ(mkfifo((c / "Story/Pipe.json").c_str(), 0600), 0); },
                   "Story/Pipe.json", "", "the story file is a FIFO (named pipe), not a file"},
        DamageCase{"StoryFileIsABrokenLink",
                   [](const fs::path& c) {
                       // The chapter is moved out of Story but stays inside the content. The
                       // link's target is relative, so it is looked up in the Story folder, which
                       // has no gone.json.
                       fs::rename(c / "Story/Book_1_Chapter_2.json", c / "Chapter_2_elsewhere.json");
                       fs::create_symlink("gone.json", c / "Story/Book_1_Chapter_2.json");
                   },
                   "Story/Book_1_Chapter_2.json", "", "the story file is a broken link"},
        DamageCase{"StoryFileLinksOutOfTheContent",
                   [](const fs::path& c) {
                       // The parent of the copy is the test's own folder. The link leads to the
                       // intact chapter, so only its place outside the content can be the reason
                       // for the refusal.
                       fs::rename(c / "Story/Book_1_Chapter_2.json", c.parent_path() / "outside.json");
                       fs::create_symlink(c.parent_path() / "outside.json", c / "Story/Book_1_Chapter_2.json");
                   },
                   "Story/Book_1_Chapter_2.json", "", "the story file is a link that leads outside the content folder"},
        DamageCase{"ForkLineFromAnEarlierChapter",
                   [](const fs::path& c) {
                       // The name belongs to a real part, so looking for any known part would
                       // accept it. It is refused because another chapter lists that part.
                       Replace(c / "Story/Book_1_Chapter_2.json", "\"_firstLineFork\": \"B1C2_Dimitriy_Foam\"",
                               "\"_firstLineFork\": \"B1C1_End\"");
                   },
                   "Story/Book_1_Chapter_2.json", "/StoryChapter/Book_1_Chapter_2/_storyParts/1/_forkPart/_firstLineFork",
                   "the fork line \"B1C1_End\" is a part of chapter \"Book_1_Chapter_1\"'s list"},
        DamageCase{"CharacterMisspelt",
                   [](const fs::path& c) { Replace(c / "Story/Book_1_Chapter_1.json", "\"_character\": \"Dimitriy\"", "\"_character\": \"Dimitry\""); },
                   "Story/Book_1_Chapter_1.json", "/StoryChapter/Book_1_Chapter_1/_storyParts/7/_units/1/_character",
                   "\"Dimitry\" is not a value of Characters (did you mean \"Dimitriy\"?)"},
        DamageCase{"ForkKeyNoBookDeclares",
                   [](const fs::path& c) {
                       // The expected text holds the closest known key as a suggestion and then
                       // the list of allowed keys. A key added to the content changes that list,
                       // and this case with it.
                       Replace(c / "Story/Book_1_Stage.json", "\"_key\": \"ExtinguisherVersusFight\"", "\"_key\": \"ExtinguisherOrFight\"");
                   },
                   "Story/Book_1_Stage.json", "/ForkData/Grabbed_Extinguisher/_key",
                   "\"ExtinguisherOrFight\" is not a value of StoryVariantKeys (did you mean \"ExtinguisherVersusFight\"?); the values "
                   "are VanessaKnowsAboutKey, ExtinguisherVersusFight, DimitriyKnowsAboutVelmoraDreams"},
        DamageCase{"DeclaredCharacterWithoutSkeleton",
                   [](const fs::path& c) {
                       // The problem is expected at the declaration. In CharacterWithoutSkeleton,
                       // where a unit shows the character, it is expected under the missing
                       // skeleton file instead.
                       WriteFile(c / "Characters/Extra.json",
                                 R"({"characters": [{"name": "Mira", "skeleton": "Skeletons/Mira.json", "nameKey": ""}]})");
                   },
                   "Characters/Extra.json", "/characters/0/skeleton", "the skeleton Skeletons/Mira.json of Mira"},
        DamageCase{"ChapterListedTwice",
                   [](const fs::path& c) {
                       // The list now starts with the same chapter at 0 and 1; the later entry is
                       // reported and points back to the earlier one.
                       Replace(c / "Books/Books.json", "[\"Book_1_Chapter_1\", \"Book_1_Chapter_2\"",
                               "[\"Book_1_Chapter_1\", \"Book_1_Chapter_1\", \"Book_1_Chapter_2\"");
                   },
                   "Books/Books.json", "/BookInformation/Velmora/_chapters/1", "is already listed at /BookInformation/Velmora/_chapters/0"},
        DamageCase{"ChapterClaimedByTwoBooks",
                   [](const fs::path& c) { Replace(c / "Books/Books.json", "[\"Book_2_Chapter_1\"]", "[\"Book_1_Chapter_2\"]"); },
                   "Books/Books.json", "/BookInformation/Coming_Soon/_chapters/0", "is already listed at /BookInformation/Velmora/_chapters/1"},
        DamageCase{"StartChapterOutOfRange",
                   [](const fs::path& c) {
                       // With 3 chapters the numbers run from 0 to 2, so 3 is the first one out of
                       // range.
                       Replace(c / "Books/Books.json", "\"_startBuyedChapterNumber\": 0", "\"_startBuyedChapterNumber\": 3");
                   },
                   "Books/Books.json", "/BookInformation/Velmora/_startBuyedChapterNumber",
                   "the chapter number 3 is out of range: the book has chapters 0 to 2"},
        DamageCase{"BookListMemberTwice",
                   [](const fs::path& c) { Replace(c / "Books/Books.json", "\"_isAvailable\": false,", "\"_isAvailable\": false, \"_isAvailable\": true,"); },
                   "Books/Books.json", "/BookInformation/Coming_Soon/_isAvailable", "appears twice in this object"},
        DamageCase{"NoBook",
                   [](const fs::path& c) {
                       WriteFile(c / "Books/Books.json", R"({"BookProgressData": {"P": {"_key": "Book_1"}}, "BookInformation": {}})");
                   },
                   "Books/Books.json", "/BookInformation", "there is no book"},
        DamageCase{"ChapterNameWithANulByte",
                   [](const fs::path& c) { Replace(c / "Books/Books.json", "\"Book_2_Chapter_1\"", "\"Book_2\\u0000_Chapter_1\""); },
                   "Books/Books.json", "/BookInformation/Coming_Soon/_chapters/0", "\"Book_2\\0_Chapter_1\" holds a NUL byte"},
        DamageCase{"AssetNameWithANulByte",
                   [](const fs::path& c) { Replace(c / "Story/Book_1_Stage.json", "\"Book_1_Sounds\":", "\"Book_1\\u0000Sounds\":"); },
                   "Story/Book_1_Stage.json", std::string("/AudioData/Book_1\0Sounds", 24), "the name \"Book_1\\0Sounds\" holds a NUL byte"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
