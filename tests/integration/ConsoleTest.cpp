// What a run of the program prints, and what it leaves in the log file of its data folder.
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "integration/VelmoraRun.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using files::ReadFile;

// Starts the program through RunVelmora and checks three results: the exit status, the two output
// streams and velmora.log in the data folder. Tests get a scratch folder of their own, and
// launches that share its data folder see what earlier ones left there, which the log rotation
// test depends on. The last test writes its own input recording and plays it back, so taps can be
// checked without a window.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ConsoleTest : public ::testing::Test {
protected:
    // The test's name and the process id make the folder unique, so tests running side by side do
    // not share files. Anything already under that name is removed first, since an old log would
    // upset the checks.
    void SetUp() override {
        scratch = fs::temp_directory_path() /
                  (("velmora-console-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        data = scratch / "data";
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Extra flags go after the fixed ones. Calls within one test reuse the same data folder, so a
    // second call starts from the saves and log of the first.
    VelmoraRun PlayChapter(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--headless", "--chapter", "Book_1_Chapter_1", "--autoplay",
                                      "--data-dir", data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunVelmora(args, scratch / "run");
    }

    fs::path scratch, data;
};

TEST_F(ConsoleTest, AChapterPlayedToItsEndPrintsNothingAndTheLogFileHoldsTheRun) {
    const VelmoraRun run = PlayChapter();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    const std::string log = ReadFile(data / "velmora.log");
    // The routine traces, each at the level that fits it.
    for (const char* line : {"[Info] No saved part", "[Info] load index = 0", "[Info] Saving ", "[Info] Save\n",
                             "[Info] ON VARIANT CHOSEN ", "[Info] Firebase event e_", "[Info] Chapter ends"})
        EXPECT_TRUE(Has(log, line)) << line << " in\n" << log;
    EXPECT_FALSE(Has(log, "[Error]")) << log;
    EXPECT_FALSE(Has(log, "[Warning]")) << log;
}

TEST_F(ConsoleTest, VerbosePrintsTheWholeLogAndTheNextRunKeepsThePreviousFile) {
    const VelmoraRun quiet = PlayChapter();
    ASSERT_EQ(quiet.status, 0);
    // Read before the second run, which moves this file to velmora.log.1 and starts a new one.
    const std::string first = ReadFile(data / "velmora.log");
    // Finding a known line here keeps the later comparison from passing on two empty texts.
    ASSERT_TRUE(Has(first, "[Info] New scene, load index = 0")) << first;

    const VelmoraRun verbose = PlayChapter({"--verbose"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(Has(verbose.err, "[Info] Chapter ends")) << verbose.err;
    // No index is given, unlike in the first run's check, because this run starts on a data folder
    // already played in.
    EXPECT_TRUE(Has(verbose.err, "[Info] load index = ")) << verbose.err;
    EXPECT_EQ(ReadFile(data / "velmora.log.1"), first) << "the first run's log is kept whole";
    EXPECT_TRUE(Has(ReadFile(data / "velmora.log"), "[Info] Chapter ends"));
}

TEST_F(ConsoleTest, AWindowWithoutASoundCardKeepsTheSoundLibrarysComplaintsOffTheConsole) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // The real sound drivers, as a player's run has them (the tests otherwise use SDL's dummy).
    const VelmoraRun run =
        RunVelmora({"--seconds", "2", "--data-dir", data.string()}, scratch / "run", "env -u SDL_AUDIODRIVER xvfb-run -a");
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.err);
    // rfind with position 0 can match only at the start of the line, so a level in the middle of a
    // line does not count. An empty stream passes.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("[Warning] ", 0) == 0 || line.rfind("[Error] ", 0) == 0)
            << "only warnings and errors reach the console: " << line;
    EXPECT_FALSE(Has(run.err, "ALSA lib")) << run.err;
    const std::string log = ReadFile(data / "velmora.log");
    EXPECT_TRUE(Has(log, "[Info] Firebase settuped completed!")) << log;
    // Without a sound card, the output's failure is in the file with the library's own words.
    if (Has(log, "Audio: no sound output")) {
        EXPECT_TRUE(Has(run.err, "[Warning] Audio: no sound output")) << run.err;
    }
}

}  // namespace

namespace {

// A headless run taps the two outside addresses of the settings; so does its replay. Neither
// may start the player's browser: the fake device only logs what it would have opened.
TEST_F(ConsoleTest, HeadlessAndReplayedRunsOpenNoBrowserAndSayWhatWouldHaveOpened) {
    const fs::path header = scratch / "header.txt";
    const VelmoraRun start = RunVelmora({"--headless", "--at", "settings", "--frames", "1", "--data-dir",
                                         (scratch / "first").string(), "--record", header.string()},
                                        scratch / "run-header");
    ASSERT_EQ(start.status, 0) << start.err;
    std::string recording;
    {
        std::istringstream lines(ReadFile(header));
        // Keeps the lines before the first frame line and puts back the newline that getline
        // strips.
        for (std::string line; std::getline(lines, line) && line.rfind("f ", 0) != 0;) recording += line + "\n";
    }
    int frames = 0;
    // The counter runs on across calls, so the last number keeps rising: 16667, then 33334, and so
    // on.
    auto idle = [&](int n) {
        for (int i = 0; i < n; ++i) recording += "f 0.016666668 " + std::to_string(++frames * 16667) + "\n";
    };
    // A frame between down and up puts the press and the release in different frames, and 30 more
    // pass before the next tap.
    auto tap = [&](int x, int y) {
        idle(1);
        recording += "down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        idle(1);
        recording += "up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        idle(30);
    };
    idle(180);         // the settings have opened
    tap(360, 920);     // privacy policy
    tap(360, 1050);    // the other game
    // The end line carries the frame total: 180 idle frames and two taps of 32 make 244.
    recording += "end " + std::to_string(frames) + "\n";
    const fs::path file = scratch / "settings.txt";
    // The temporary stream closes at the end of this statement, so the recording is complete on
    // disk before the replay opens it.
    std::ofstream(file) << recording;

    const VelmoraRun replay = RunVelmora({"--replay", file.string(), "--data-dir", data.string()}, scratch / "run");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, "");
    EXPECT_EQ(replay.err, "");
    const std::string log = ReadFile(data / "velmora.log");
    size_t opened = 0;
    // Counts every match, stepping one past the last, because a plain search would be satisfied by
    // a single tap.
    for (size_t at = log.find("Device: would open https://"); at != std::string::npos;
         at = log.find("Device: would open https://", at + 1))
        ++opened;
    EXPECT_EQ(opened, 2u) << log;
}

}  // namespace
