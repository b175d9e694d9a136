/*
 * Checks how books keep their progress in the player preferences. Two kinds of state are involved:
 * chapter counters stored under each book's own name, and a reading position (part, music and
 * scene) stored under a slot that several books may share. Most tests change one through
 * BookInformation or ProgressSaver and then read the raw preference keys. The last two tests cover
 * the catalogue itself, with broken texts and with the shipped file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/BookCatalogue.h"
#include "books/ProgressSaver.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "content/StoryContentLoader.h"
#include "support/EngineFixture.h"

using platform::LogLevel;
using platform::PlayerPrefs;

namespace {

// "Sequel" shares the slot of "Saga"; "Other" has a slot of its own.
constexpr const char* kBooks = R"({
  "BookProgressData": { "SagaSlot": { "_key": "Book_1" }, "SequelSlot": { "_key": "Book_1" },
                        "OtherSlot": { "_key": 1 } },
  "BookInformation": {
    "Saga": { "_bookName": "Saga", "_chapters": ["Saga_1", "Saga_2", "Saga_3"],
              "_startBuyedChapterNumber": 0, "_bookProgressData": "SagaSlot",
              "RU_EN_ESBookLabelSprites": ["ru.png", "en.png", "es.png"], "_nameKey": "B1" },
    "Sequel": { "_bookName": "Sequel", "_chapters": ["Sequel_1"], "_bookProgressData": "SequelSlot",
                "RU_EN_ESBookLabelSprites": ["ru.png", "en.png", "es.png"], "_nameKey": "B2" },
    "Other": { "_bookName": "Other", "_chapters": ["Other_1", "Other_2"], "_startBuyedChapterNumber": 1,
               "_bookProgressData": "OtherSlot",
               "RU_EN_ESBookLabelSprites": ["ru.png", "en.png", "es.png"], "_nameKey": "B3" } } })";

// A chapter part as the story content names it.
constexpr const char* kPart = R"({ "StoryUnit": { "Hello": { "_lastUnitInPart": true } }, "StoryPart": { "Part_7": { "_units": ["Hello"] } } })";

class BookProgressTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Preferences go to a database in the test's temporary folder. PlayerPrefs is handed a
        // plain pointer, so the fixture keeps the store alive while the test runs.
        store = platform::PreferencesStore::Open(tempDir / "prefs.db");
        PlayerPrefs::SetCurrent(store.get());
        std::vector<ContentProblem> problems;
        books = BookCatalogue::Parse(kBooks, "books.json", problems);
        // The message after the assertion is evaluated only when it fails, so front() is never
        // called on an empty list here.
        ASSERT_TRUE(problems.empty()) << problems.front().ToString();
        saga = books->FindBook("Saga");
        ASSERT_NE(saga, nullptr);
        // With nothing saved yet, loading gives chapter 0 and takes the bought counter from
        // _startBuyedChapterNumber, which is 0 for Saga.
        saga->LoadProgress();
    }
    std::unique_ptr<platform::PreferencesStore> store;
    std::unique_ptr<BookCatalogue> books;
    // Points into the catalogue above, so it is valid only as long as that catalogue exists.
    BookInformation* saga = nullptr;
};

TEST_F(BookProgressTest, ChapterEndsAdvanceTheBookUpToItsLastChapter) {
    // Saga has three chapters, numbered 0 to 2. Two chapter ends move it to 1 and 2, and the third
    // leaves it at 2, as there is no chapter 3.
    const int expected[] = {1, 2, 2};
    for (int after : expected) {
        saga->UpdateChapterLevel();
        EXPECT_EQ(saga->CurrentChapterNumber(), after);
        EXPECT_EQ(PlayerPrefs::GetInt("SagaBOOKSAVE", -1), after);
    }
    EXPECT_EQ(saga->CurrentChapterScene(), "Saga_3");
}

TEST_F(BookProgressTest, ACurrentChapterCountsAsBoughtUpToTheBoughtCounter) {
    EXPECT_TRUE(saga->IsCurrentChapterBuyed()) << "0 bought, on chapter 0";
    // A chapter counts as bought while its number is not above the bought counter. On chapter 1
    // with a counter of 0 it is not bought; BuyNextChapter raises the counter to 1, and then it
    // is.
    saga->UpdateChapterLevel();
    EXPECT_FALSE(saga->IsCurrentChapterBuyed()) << "bought counter one lower";
    saga->BuyNextChapter();
    EXPECT_TRUE(saga->IsCurrentChapterBuyed());
    EXPECT_EQ(PlayerPrefs::GetInt("SagaBOOK_BUYED_SAVE", -9), 1);
}

TEST_F(BookProgressTest, RestartResetsCountersAndPositionButKeepsTheScene) {
    ProgressSaver* saver = MakeNode("Saver")->AddComponent<ProgressSaver>(saga->ProgressData());
    // The scene name comes from the scene that is active when this is called, which is "Test" in
    // this fixture.
    saver->SaveScene();
    saver->SaveMusic("Theme");
    saga->UpdateChapterLevel();

    saga->Restart();

    EXPECT_EQ(saga->CurrentChapterNumber(), 0);
    // A counter of -1 lies below chapter 0, so after a restart even the first chapter has to be
    // bought again.
    EXPECT_EQ(saga->BuyedChapterNumber(), -1);
    EXPECT_FALSE(saga->IsCurrentChapterBuyed());
    EXPECT_EQ(PlayerPrefs::GetInt("SagaBOOKSAVE", -9), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("SagaBOOK_BUYED_SAVE", -9), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Book_1"), "Part_1");
    EXPECT_TRUE(PlayerPrefs::HasKey("Book_1_music"));
    // The fallback "x" tells a stored empty string from a missing key: a missing key would give
    // "x".
    EXPECT_EQ(PlayerPrefs::GetString("Book_1_music", "x"), "");
    EXPECT_EQ(PlayerPrefs::GetString("Book_1_scene"), "Test");

    // The starting purchase applies only when no counter is stored. Restart has stored -1, so
    // loading again keeps -1 and does not fall back to Saga's 0.
    saga->LoadProgress();
    EXPECT_EQ(saga->BuyedChapterNumber(), -1) << "the starting purchase does not come back";
}

TEST_F(BookProgressTest, AFreshInstallReadsEmptyPositionsWithErrors) {
    auto* saver = MakeNode("Saver")->AddComponent<ProgressSaver>(saga->ProgressData());
    // With no saved value each read returns an empty string and notes it in the log, so callers
    // have to be ready for an empty name.
    EXPECT_EQ(saver->ReadMusic(), "");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "No saved music"));
    EXPECT_EQ(saver->ReadPart(), "");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "No saved part"));
    EXPECT_EQ(saver->ReadScene(), "");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "No saved scene"));
}

TEST_F(BookProgressTest, SavedPositionReadsBackThroughTheSaver) {
    auto content = StoryContentLoader::LoadSources({{"part.json", kPart}});
    ASSERT_TRUE(content.ok()) << content.ErrorText();
    auto* saver = MakeNode("Saver")->AddComponent<ProgressSaver>(saga->ProgressData());
    // The saver takes the part object and stores its name, so a real part has to be loaded first.
    saver->SavePart(*content.content->FindPart("Part_7"));
    saver->SaveScene();
    saver->SaveMusic("Rain");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Saving Rain"));
    EXPECT_EQ(saver->ReadPart(), "Part_7");
    EXPECT_EQ(saver->ReadScene(), "Test");
    EXPECT_EQ(saver->ReadMusic(), "Rain");
    // The part sits under the bare slot key, while music and scene use the same key with "_music"
    // and "_scene" added.
    EXPECT_EQ(PlayerPrefs::GetString("Book_1"), "Part_7");
}

TEST_F(BookProgressTest, BooksShareAPositionBySlotAndNeverShareCounters) {
    BookInformation* sequel = books->FindBook("Sequel");
    BookInformation* other = books->FindBook("Other");
    sequel->LoadProgress();
    other->LoadProgress();
    // Saga and Sequel both name the slot "Book_1", so music saved through one is read through the
    // other. Other gives its slot as the number 1, which stands for "Book_2" because the numbering
    // starts at 0.
    saga->ProgressData()->SaveMusic("Shared");
    std::string music;
    EXPECT_TRUE(sequel->ProgressData()->TryReadMusic(music));
    EXPECT_EQ(music, "Shared");
    EXPECT_FALSE(other->ProgressData()->TryReadMusic(music)) << "Book_2 is its own slot";

    saga->UpdateChapterLevel();
    EXPECT_EQ(other->CurrentChapterNumber(), 0);
    EXPECT_EQ(other->BuyedChapterNumber(), 1) << "its own starting purchase";
    // Loading a book does not write its counters, so Other still has no saved chapter after Saga
    // moved on.
    EXPECT_FALSE(PlayerPrefs::HasKey("OtherBOOKSAVE"));
}

TEST_F(BookProgressTest, ASavedChapterOutsideTheBookIsBroughtBackInside) {
    // Saved chapters are brought into the range 0 to 2: 9 becomes 2 and -4 becomes 0. Without this
    // the scene lookup would reach outside the chapter list.
    PlayerPrefs::SetInt("SagaBOOKSAVE", 9);
    saga->LoadProgress();
    EXPECT_EQ(saga->CurrentChapterNumber(), 2);
    EXPECT_EQ(saga->CurrentChapterScene(), "Saga_3");
    PlayerPrefs::SetInt("SagaBOOKSAVE", -4);
    saga->LoadProgress();
    EXPECT_EQ(saga->CurrentChapterNumber(), 0);
    EXPECT_TRUE(log->ContainsSubstring("saved chapter -4 does not exist"));
}

TEST_F(BookProgressTest, ASaverWithNoBookProgressReportsInsteadOfCrashing) {
    // The saver is created without progress data. Reads then give an empty string, writes and
    // Clear change nothing, and the log says why.
    auto* saver = MakeNode("Saver")->AddComponent<ProgressSaver>();
    EXPECT_EQ(saver->ReadPart(), "");
    saver->SaveMusic("Lost");
    saver->Clear();
    EXPECT_FALSE(PlayerPrefs::HasKey("Book_1_music"));
    EXPECT_TRUE(log->ContainsSubstring("has no book progress"));
}

// Each case pairs a catalogue text with the full sentence expected for it: file, pointer to the
// faulty value, then the reason. A null expectation means that some problem must be reported but
// its wording is not compared, as with the text that breaks off.
TEST(BookCatalogueErrors, NameFileAndPointer) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"BookInformation": {"A": {"_bookName": "A", "_chapters": [], "_bookProgressData": "S",
             "RU_EN_ESBookLabelSprites": ["a", "b", "c"], "_nameKey": "k"}},
            "BookProgressData": {"S": {"_key": "Book_1"}}})",
         "b.json: /BookInformation/A/_chapters: a book needs at least one chapter."},
        {R"({"BookProgressData": {"S": {"_key": "Book_3"}}, "BookInformation": {}})",
         "b.json: /BookProgressData/S/_key: expected a progress slot: Book_1 or Book_2."},
        {R"({"BookInformation": {"A": {"_bookName": "A", "_chapters": ["c"], "_bookProgressData": "Nope",
             "RU_EN_ESBookLabelSprites": ["a", "b", "c"], "_nameKey": "k"}}})",
         "b.json: /BookInformation/A/_bookProgressData: no BookProgressData named \"Nope\"."},
        {R"({"BookInformation": {"A": {"_bookName": "A", "_chapters": ["c"], "_bookProgressData": "S",
             "RU_EN_ESBookLabelSprites": ["a"], "_nameKey": "k", "_startBuyedChapterNumber": "0"}},
            "BookProgressData": {"S": {"_key": "Book_1"}}})",
         "b.json: /BookInformation/A/_startBuyedChapterNumber: expected a whole number."},
        {R"({"BookInformation": [1, 2]})", "b.json: /BookInformation: expected an object of assets by name."},
        {R"({"BookInformation": {)", nullptr},
    };
    for (auto [text, expected] : cases) {
        std::vector<ContentProblem> problems;
        auto catalogue = BookCatalogue::Parse(text, "b.json", problems);
        ASSERT_FALSE(problems.empty()) << text;
        // Parse returns a catalogue even when it finds problems, so callers can use the pointer
        // but get no books from it.
        EXPECT_TRUE(catalogue->Books().empty()) << "broken books are not offered";
        if (!expected) continue;
        bool found = false;
        // The expected sentence may stand anywhere in the list, as one text can give more than one
        // problem.
        for (auto& p : problems) found = found || p.ToString() == expected;
        EXPECT_TRUE(found) << "missing: " << expected << "\ngot: " << problems.front().ToString();
    }
}

TEST(BookCatalogueShipped, LoadsWithoutProblems) {
    // This test has no engine fixture, so it creates the runtime context itself before setting the
    // content folder.
    platform::RuntimeContext context;
    ASSERT_TRUE(platform::ContentRoot::Set(VELMORA_CONTENT_DIR));
    std::vector<ContentProblem> problems;
    auto catalogue = BookCatalogue::Load("Books/Books.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.front().ToString();
    ASSERT_FALSE(catalogue->Books().empty());
    EXPECT_GE(catalogue->Books().front()->TotalChapterCount(), 2) << "the demo book has two chapters or more";
}

}  // namespace
