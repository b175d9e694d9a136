// Runs of the velmora program where its saves meet trouble: a disk that fills, a read-only data
// folder, a second game on the same folder; and screenshots that cannot be written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "integration/VelmoraRun.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;
using platform::PreferencesStore;

namespace {

// Counts matches that do not overlap, as each search resumes after the last match: "aa" is found
// once in "aaa". The part must not be empty, or the search would stay at the same place forever.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Gives each test its own folder, with the saves in data. The tests prepare and read those saves
// directly, and start the program on the same folder in between.
class SavingRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterized test's name holds a slash, as in "LeavesNoFile/FullDevice", which would
        // make a folder within a folder.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps runs going on at the same time apart; a folder left under the same
        // name is cleared first.
        scratch = fs::temp_directory_path() / (("velmora-saving-" + name) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        data = scratch / "data";
        fs::create_directories(data);
        chapters = ListChapters(scratch / "list");
        // SaveSecondChapter and the tests index chapters[1]. A fatal failure here keeps the test
        // body from running.
        ASSERT_GE(chapters.size(), 2u);
    }
    void TearDown() override {
        // A test that ends early can leave the folder read-only, and nothing can be removed from a
        // folder without its write permission.
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(scratch);
    }
    std::unique_ptr<PreferencesStore> Saves() { return PreferencesStore::Open(data / "prefs.sqlite3"); }

    // The book stands at its second chapter, so a run that reads the saves opens that one.
    void SaveSecondChapter() {
        // The store goes out of scope at the end of this method, before a test starts the program
        // on the folder.
        auto store = Saves();
        store->SetInt(chapters[1].book + "BOOKSAVE", chapters[1].number);
        store->SetInt(chapters[1].book + "BOOK_BUYED_SAVE", chapters[1].number);
    }

    fs::path scratch;
    fs::path data;
    std::vector<ListedChapter> chapters;
};

// The game ends with changes it cannot write, on a disk that filled after the last commit: the
// journal a killed game left behind may not grow any more.
TEST_F(SavingRun, ProgressThatCannotBeSavedAtTheEndIsSaidAndFailsTheRun) {
    // The saves are written in a child that leaves through _exit, so no destructor closes the
    // store. A clean close of the last SQLite connection would fold the journal into the database
    // and delete it.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        platform::Log::SetEchoEnabled(false);
        auto store = Saves();
        for (int i = 0; i < 30; ++i) {
            store->SetInt("Crystals_save_key", 20 + i);
            store->SetString("Book_1", "Part_" + std::to_string(i));
            if (!store->Commit()) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const uintmax_t journal = fs::file_size(data / "prefs.sqlite3-wal");
    // The size limit holds for each file the program writes, and SQLite's shared-memory file takes
    // 32768 bytes.
    ASSERT_GT(journal, 40000u) << "the limit must leave room for SQLite's shared-memory file";

    // Growing a file past the limit raises SIGXFSZ, which would kill the program. Ignored, it
    // turns into a failed write that the program can report. The limit is the journal's present
    // size, so nothing can be appended to it.
    const std::string fullDisk = "trap '' XFSZ; prlimit --fsize=" + std::to_string(journal);
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--frames", "30"}, scratch / "run", fullDisk);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Count(run.err, "velmora: the progress of this run could not be saved to " +
                                 (data / "prefs.sqlite3").string()),
              1u)
        << run.err;

    // The capture starts before the store is opened, so that errors logged while opening count
    // too.
    platform::LogCapture log;
    auto store = Saves();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << "nothing was damaged";
    // The last of the 30 rounds has i = 29, which gives 20 + 29 = 49 and "Part_29".
    EXPECT_EQ(store->GetInt("Crystals_save_key", 0), 49) << "every commit before the disk filled is there";
    EXPECT_EQ(store->GetString("Book_1", ""), "Part_29");
}

// The capabilities that let a superuser write anyway are dropped for the program.
std::string WithoutFileOverrides() {
    // Root regains its capabilities when a program is started, but only those in the bounding set,
    // so they are taken out there. For other users the prefix is empty and the command runs
    // unchanged.
    return geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner" : "";
}

TEST_F(SavingRun, AReadOnlyDataFolderIsPlayedFromAndSaysOnceThatNothingWillBeSaved) {
    SaveSecondChapter();
    const std::string before = Saves()->GetString("Book_1", "none");
    for (const auto& entry : fs::directory_iterator(data)) fs::permissions(entry.path(), fs::perms(0444));
    // Without the folder's write permission no new file can be made beside the database. The
    // execute bit stays, so the files in it can still be opened.
    fs::permissions(data, fs::perms(0555));

    // The probe runs under the same prefix as the game: if touch succeeds, the permissions do not
    // bind this user and the test would prove nothing.
    const std::string probe = WithoutFileOverrides() + " touch '" + (data / "probe").string() + "' 2>/dev/null";
    if (std::system(probe.c_str()) == 0) {
        fs::permissions(data, fs::perms(0755));
        GTEST_SKIP() << "this user writes to read-only folders";
    }
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--autoplay", "--transcript"},
                                scratch / "run", WithoutFileOverrides());
    // Write permission comes back before the store is opened again below.
    fs::permissions(data, fs::perms(0755));
    for (const auto& entry : fs::directory_iterator(data)) fs::permissions(entry.path(), fs::perms(0644));

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "nothing will be saved"), 1u) << run.err;
    // Repeats in a row become one entry: Home, Customization, Home, chapter, Home is kept as Home,
    // chapter, Home.
    std::vector<std::string> scenes;
    // The wardrobe looked at on the way from home, and home again after it, are left out.
    for (const auto& line : run.Lines("scene"))
        if (line.at(1) != "Customization" && (scenes.empty() || scenes.back() != line.at(1)))
            scenes.push_back(line.at(1));
    // Autoplay reads the book on from there; the first chapter it opens is the saved one.
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(scenes.begin(), scenes.begin() + 3)),
              (std::vector<std::string>{"Home", chapters[1].scene, "Home"}))
        << "the saved chapter was played";
    auto store = Saves();
    EXPECT_EQ(store->GetInt(chapters[1].book + "BOOKSAVE", -1), chapters[1].number) << "nothing was saved";
    EXPECT_EQ(store->GetString("Book_1", "none"), before);
}

TEST_F(SavingRun, ASecondGameOnTheSameFolderIsToldAndLeavesTheFirstOnesProgressAlone) {
    SaveSecondChapter();
    // The test itself plays the first game: the lock lives until the end of the test, so it is
    // held during the whole run.
    platform::DataFolderLock first(data);
    ASSERT_EQ(first.state(), platform::DataFolderLock::State::Held);

    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--autoplay", "--transcript"},
                                scratch / "run");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "velmora: another velmora is playing from " + data.string() +
                                 "; this one plays from the saved progress but saves nothing"),
              1u)
        << run.err;
    EXPECT_GE(run.Lines("finished").size(), 1u) << "the second game plays";
    // The run finished at least one chapter, yet the saved number must still be the one set before
    // it.
    EXPECT_EQ(Saves()->GetInt(chapters[1].book + "BOOKSAVE", -1), chapters[1].number);
}

struct ScreenshotCase {
    const char* name;
    // A function rather than a path, because the scratch folder is known only once SetUp has run,
    // long after the cases are listed.
    std::string (*target)(const fs::path& scratch);
    const char* reason;
};
// GoogleTest finds this by its argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ScreenshotCase& c, std::ostream* os) { *os << c.name; }

class UnwritableScreenshot : public SavingRun, public ::testing::WithParamInterface<ScreenshotCase> {};

TEST_P(UnwritableScreenshot, IsAnErrorWithAReasonAndLeavesNoFile) {
    const std::string target = GetParam().target(scratch);
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--frames", "3", "--screenshot", target},
                                scratch / "run");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot write " + target + ": " + GetParam().reason), std::string::npos) << run.err;
    // The search for ".png." also catches a partly written file under a longer name, such as
    // "shot.png.tmp".
    for (const auto& entry : fs::recursive_directory_iterator(scratch))
        EXPECT_EQ(entry.path().extension() == ".png" || entry.path().string().find(".png.") != std::string::npos, false)
            << entry.path();
}

// /dev/full refuses every write as a full disk does. The "data" folder exists already, made by
// SetUp. The case names become part of the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Targets, UnwritableScreenshot,
    ::testing::Values(ScreenshotCase{"FullDevice", [](const fs::path&) { return std::string("/dev/full"); },
                                     "No space left on device"},
                      ScreenshotCase{"MissingFolder",
                                     [](const fs::path& s) { return (s / "no-such-folder" / "shot.png").string(); },
                                     "No such file or directory"},
                      ScreenshotCase{"AFolder", [](const fs::path& s) { return (s / "data").string(); }, "it is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingRun, FramesAndSecondsBeyondTheirBoundsAreClearErrorsWithStatusTwo) {
    // Each value is one past its bound: 2147483647 is the largest 32-bit signed integer, and
    // 604800 seconds are 7 days of 86400.
    for (const auto& [flag, value, says] : {std::tuple{"--frames", "2147483648", "--frames: at most 2147483647 frames"},
                                            std::tuple{"--seconds", "604801", "--seconds: at most 604800 seconds"}}) {
        VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), flag, value}, scratch / "run");
        // Status 2 sets a refused argument apart from the 1 expected above when saving or writing
        // a screenshot fails.
        EXPECT_EQ(run.status, 2) << flag;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    }
}

}  // namespace
