// The log file: every level with its time, the previous file kept once, and a size cap that
// moves a full file aside instead of letting it grow.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::LogLevel;

namespace {

// A file that cannot be opened gives an empty list, so callers check the size before they index.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The length is compared first, because the unsigned subtraction would wrap for a text shorter
// than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class LogFileTest : public ::testing::Test {
protected:
    // The folder name holds the test name and the process id, so tests running side by side do not
    // share files. Leftovers under the same name are removed first.
    void SetUp() override {
        dir = fs::temp_directory_path() / (("velmora-logfile-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name())) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "velmora.log";
        previous = dir / "velmora.log.1";
        Log::SetEchoEnabled(false);
    }
    void TearDown() override {
        // The log is static and shared by the whole process, so the file is closed and the echo
        // restored before the next test, and before the folder is deleted.
        Log::CloseFile();
        Log::SetEchoEnabled(true);
        fs::remove_all(dir);
    }
    fs::path dir, file, previous;
};

// The line logged after CloseFile must not reach the file, hence exactly three lines. The level
// starts at column 23: 10 characters of date, a space and 12 of time.
TEST_F(LogFileTest, KeepsEveryLevelWithItsTimeAndNothingAfterClosing) {
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("No saved part");
    Log::Warning("Audio: no sound output");
    Log::Error("Clip x is not exist");
    Log::CloseFile();
    Log::Info("after closing");

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(EndsWith(lines[0], " [Info] No saved part")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], " [Warning] Audio: no sound output")) << lines[1];
    EXPECT_TRUE(EndsWith(lines[2], " [Error] Clip x is not exist")) << lines[2];
    // "YYYY-MM-DD HH:MM:SS.mmm " before the level.
    EXPECT_EQ(lines[0].find(" [Info]"), 23u) << lines[0];
    EXPECT_FALSE(fs::exists(previous));
}

// Opening moves an existing file to the ".1" name and replaces the one there. After three runs the
// current file holds the third, the moved one the second, and the first is gone, so the folder has
// two entries.
TEST_F(LogFileTest, TheFileOfTheRunBeforeIsKeptOnceAndOlderOnesGo) {
    for (const char* run : {"first run", "second run", "third run"}) {
        ASSERT_TRUE(Log::OpenFile(file));
        Log::Info(run);
        Log::CloseFile();
    }
    ASSERT_EQ(ReadLines(file).size(), 1u);
    EXPECT_TRUE(EndsWith(ReadLines(file)[0], "third run"));
    ASSERT_EQ(ReadLines(previous).size(), 1u);
    EXPECT_TRUE(EndsWith(ReadLines(previous)[0], "second run"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(LogFileTest, AFullFileIsMovedAsideSoBothStayNearTheCap) {
    constexpr size_t cap = 1000;
    ASSERT_TRUE(Log::OpenFile(file, cap));
    const std::string filler(60, 'x');
    // With a three-digit number a line takes 101 bytes: 31 for time and level, 69 of text and the
    // newline. About ten lines fill a file, so the 200 lines move it many times.
    for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i) + " " + filler);
    Log::CloseFile();

    // A line goes in whole, so a file can pass the cap by at most one line.
    const size_t longest = 128;
    EXPECT_LE(fs::file_size(file), cap + longest);
    EXPECT_LE(fs::file_size(previous), cap + longest);
    EXPECT_GT(fs::file_size(previous), cap - longest) << "the older file was full when it was moved";
    const auto newest = ReadLines(file);
    ASSERT_FALSE(newest.empty());
    EXPECT_NE(newest.back().find("line 199 "), std::string::npos) << "the newest line is in the current file";
    const auto older = ReadLines(previous);
    ASSERT_FALSE(older.empty());
    EXPECT_NE(older.back().find("line " + std::to_string(199 - static_cast<int>(newest.size())) + " "),
              std::string::npos)
        << "the moved file ends where the current one starts";
}

TEST_F(LogFileTest, AFolderThatCannotBeWrittenIsRefusedAndTheLogGoesOn) {
    // The parent folder does not exist, so opening fails with a return value, and later lines
    // still reach the capture.
    EXPECT_FALSE(Log::OpenFile(dir / "no such folder" / "velmora.log"));
    platform::LogCapture capture;
    Log::Info("still logged");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "still logged"));
}

}  // namespace
