// Whole runs of the velmora program on the shipped demo book: a chapter played by autoplay from
// its start to the return home, in two languages, and a run stopped midway that resumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "integration/VelmoraRun.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;

namespace {

// Each test runs the program on a data folder inside its own scratch directory. It then judges the
// run by its exit status, by the transcript lines picked out with Lines(tag) and read by field
// index, and in some tests by the prefs.sqlite3 left behind. The fixture lists the chapters before
// each test, so most expectations are built from the book's own data instead of fixed names.
bool HasCyrillic(const std::string& text) {
    // Cyrillic letters are two bytes in UTF-8, led by 0xD0 or 0xD1.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1; });
}

class Playthrough : public ::testing::Test {
protected:
    // The fatal assertion leaves SetUp before front() could touch an empty list, and gtest then
    // skips the test body; TearDown still runs.
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterized test's name ends in a slash and its case, such as "/EN", which would
        // turn the folder name into a nested path.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps apart the same test run at once from several build trees.
        scratch = fs::temp_directory_path() / ("velmora-play-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        chapters = ListChapters(scratch / "list");
        ASSERT_GE(chapters.size(), 2u) << "the demo book needs at least two chapters";
        first = chapters.front();
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Meant for after a run has ended, with the folder given to it as --data-dir. Callers assert
    // the pointer before using it.
    std::unique_ptr<platform::PreferencesStore> Saves(const fs::path& dataDir) {
        return platform::PreferencesStore::Open(dataDir / "prefs.sqlite3");
    }

    fs::path scratch;
    std::vector<ListedChapter> chapters;
    ListedChapter first;
};

struct LanguageCase {
    const char* code;
    bool cyrillic;
};

// A separate fixture, so that the plain Playthrough tests run once and not once per language.
class PlaythroughInLanguage : public Playthrough, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(PlaythroughInLanguage, AutoplayReachesHomeAdvancesTheBookAndOffersTheReward) {
    const LanguageCase lang = GetParam();
    const fs::path data = scratch / "data";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", first.scene, "--autoplay",
                                 "--transcript", "--lang", lang.code, "--seed", "7"},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;

    auto scenes = run.Lines("scene");
    ASSERT_GE(scenes.size(), 2u) << run.out;
    // The chapter may stand anywhere among the scenes; only the last scene's place is fixed.
    EXPECT_TRUE(std::any_of(scenes.begin(), scenes.end(), [&](auto& l) { return l.at(1) == first.scene; }));
    EXPECT_EQ(scenes.back().at(1), "Home");

    auto phrases = run.Lines("phrase");
    ASSERT_FALSE(phrases.empty()) << run.out;
    for (const auto& phrase : phrases) {
        ASSERT_EQ(phrase.size(), 4u);
        EXPECT_FALSE(phrase[3].empty());
        EXPECT_EQ(HasCyrillic(phrase[3]), lang.cyrillic) << phrase[3];
        // A phrase may have no speaker. An empty name holds no Cyrillic, so without this guard it
        // would fail the RU case.
        if (!phrase[2].empty()) EXPECT_EQ(HasCyrillic(phrase[2]), lang.cyrillic) << "speaker " << phrase[2];
    }
    // The loop above passes over empty speakers, so it would also accept a transcript that never
    // names one.
    EXPECT_TRUE(std::any_of(phrases.begin(), phrases.end(), [](auto& l) { return !l[2].empty(); }))
        << "some phrase has a speaker";
    EXPECT_FALSE(run.Lines("choice").empty());
    EXPECT_GE(run.Lines("part").size(), 2u);
    EXPECT_FALSE(run.Lines("music").empty());

    auto finished = run.Lines("finished");
    ASSERT_EQ(finished.size(), 1u) << run.out;
    EXPECT_EQ(finished[0].at(1), first.book);
    EXPECT_EQ(finished[0].at(2), std::to_string(first.number + 1));
    EXPECT_EQ(finished[0].at(3), "6");

    auto saves = Saves(data);
    ASSERT_TRUE(saves);
    // The save must agree with the transcript: after chapter 1 both say 2. The default of -1 makes
    // a missing key fail.
    EXPECT_EQ(saves->GetInt(first.book + "BOOKSAVE", -1), first.number + 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlaythroughInLanguage,
                         ::testing::Values(LanguageCase{"EN", false}, LanguageCase{"RU", true}),
                         [](const auto& info) { return std::string(info.param.code); });

TEST_F(Playthrough, AStoppedChapterResumesAtItsSavedPartWithItsMusic) {
    // Stop later and later until the run has moved past the chapter's first part.
    std::string savedPart, savedMusic, slotScene;
    fs::path data;
    for (double seconds : {6.0, 10.0, 14.0, 18.0, 24.0}) {
        // A folder per attempt makes each one start without saves, and `data` still names the
        // accepted one after the loop. The cast gives "data-6" where to_string of the double would
        // give "data-6.000000".
        data = scratch / ("data-" + std::to_string(static_cast<int>(seconds)));
        VelmoraRun stopped = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", first.scene,
                                         "--autoplay", "--transcript", "--seconds", std::to_string(seconds)},
                                        scratch / "stopped");
        ASSERT_EQ(stopped.status, 0) << stopped.err;
        // A finished run leaves nothing to resume. savedPart is still empty here, so the assertion
        // after the loop reports it.
        if (!stopped.Lines("finished").empty()) break;
        auto parts = stopped.Lines("part");
        auto saves = Saves(data);
        ASSERT_TRUE(saves);
        // These keys are spelled out for Book_1, so the test relies on the first listed chapter
        // belonging to that book.
        savedPart = saves->GetString("Book_1", "");
        savedMusic = saves->GetString("Book_1_music", "");
        slotScene = saves->GetString("Book_1_scene", "");
        // A save at the first part would look the same as a fresh start, so the stop counts only
        // once the saved part differs and music is saved too.
        if (!parts.empty() && !savedPart.empty() && savedPart != parts.front().at(1) && !savedMusic.empty()) break;
        savedPart.clear();
    }
    ASSERT_FALSE(savedPart.empty()) << "no stop fell after the first part";
    EXPECT_EQ(slotScene, first.scene);

    // The arguments still name the chapter, not a part, so only the saves in `data` can move the
    // start. Without --seconds the run goes on to the end.
    VelmoraRun resumed = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", first.scene,
                                     "--autoplay", "--transcript"},
                                    scratch / "resumed");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    auto parts = resumed.Lines("part");
    ASSERT_FALSE(parts.empty()) << resumed.out;
    EXPECT_EQ(parts.front().at(1), savedPart);
    auto music = resumed.Lines("music");
    ASSERT_FALSE(music.empty()) << resumed.out;
    EXPECT_EQ(music.front().at(1), savedMusic);
    EXPECT_EQ(resumed.Lines("finished").size(), 1u);
}

TEST_F(Playthrough, AutoplayStartedAtHomeOpensTheFirstBooksCurrentChapter) {
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--autoplay", "--transcript"},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scenes;
    for (const auto& line : run.Lines("scene")) scenes.push_back(line.at(1));
    // Comparing the whole list also rejects an extra scene or a second chapter after the return
    // home.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Home", first.scene, "Home"}));
    EXPECT_EQ(run.Lines("finished").size(), 1u);
}

TEST_F(Playthrough, AChapterNoBookHasIsAClearErrorWithStatusTwo) {
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--chapter", "No_Such_Chapter"},
                                scratch / "run");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("No_Such_Chapter"), std::string::npos) << run.err;
}

}  // namespace
