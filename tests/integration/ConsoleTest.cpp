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

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() /
                  (("velmora-console-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        data = scratch / "data";
    }
    void TearDown() override { fs::remove_all(scratch); }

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
    const std::string first = ReadFile(data / "velmora.log");
    ASSERT_TRUE(Has(first, "[Info] New scene, load index = 0")) << first;

    const VelmoraRun verbose = PlayChapter({"--verbose"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(Has(verbose.err, "[Info] Chapter ends")) << verbose.err;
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
