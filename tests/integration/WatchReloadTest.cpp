// `velmora --watch` while a reader sits at a line: an edit of that line's text brings the
// chapter back at the same line with the new text, and an edit that breaks the content is
// reported with check's problems while the chapter goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/VelmoraRun.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game started with its standard output on a pipe read line by line.
class Game {
public:
    Game(const std::vector<std::string>& args, const fs::path& errFile) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            FILE* err = std::fopen(errFile.c_str(), "w");
            if (err) dup2(fileno(err), 2);
            close(fds[0]);
            // Bounded, so a reload that never comes fails the test instead of holding it.
            std::vector<char*> argv;
            std::string timeout = "timeout", limit = "120", binary = VELMORA_BINARY;
            argv.push_back(timeout.data());
            argv.push_back(limit.data());
            argv.push_back(binary.data());
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("timeout", argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }
    // The next transcript line, or false when the game ended.
    bool Next(std::string& line) {
        char buffer[8192];
        if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return false;
        line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return true;
    }
    // Lines until one starting with `prefix`; false when the game ended first.
    bool Until(const std::string& prefix, std::string& line) {
        while (Next(line))
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

std::string TextOf(const std::string& phraseLine) { return phraseLine.substr(phraseLine.rfind('\t') + 1); }

}  // namespace

TEST(WatchReload, AnEditedLineComesBackAtTheSameLineAndABrokenFileIsReported) {
    const fs::path scratch = fs::temp_directory_path() / ("velmora-watch-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    const fs::path content = scratch / "content", data = scratch / "data";
    fs::create_directories(scratch);
    fs::copy(VELMORA_CONTENT_DIR, content, fs::copy_options::recursive);

    // A reader some lines into the first chapter: the run stops there and keeps the line.
    VelmoraRun reading = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", "Book_1_Chapter_1", "--autoplay",
                                     "--transcript", "--frames", "500"},
                                    scratch / "reading", "", content);
    ASSERT_EQ(reading.status, 0) << reading.err;
    const auto phrases = reading.Lines("phrase");
    ASSERT_GE(phrases.size(), 3u);
    const std::string first = phrases.front().back();

    const fs::path errFile = scratch / "watch-err.txt";
    Game game({"--content", content.string(), "--data-dir", data.string(), "--headless", "--watch", "--chapter",
               "Book_1_Chapter_1", "--transcript", "--frames", "100000000"},
              errFile);
    std::string line;
    ASSERT_TRUE(game.Until("phrase\t", line));
    const std::string at = TextOf(line);
    ASSERT_NE(at, first) << "the watched run resumes where the reader stopped, not at the start";

    // The line's text changes in the table.
    const fs::path table = content / "Localization" / "Story.csv";
    std::string csv = ReadFile(table);
    const size_t found = csv.find(at);
    ASSERT_NE(found, std::string::npos) << at;
    const std::string revised = at.substr(0, at.size() - 1) + ", revised" + at.back();
    csv.replace(found, at.size(), revised);
    std::ofstream(table) << csv;

    ASSERT_TRUE(game.Until("phrase\t", line)) << ReadFile(errFile);
    EXPECT_EQ(TextOf(line), revised) << "the first line shown after the reload is the reader's, with its new text";
    EXPECT_NE(ReadFile(errFile).find("Book_1_Chapter_1 reloaded"), std::string::npos) << ReadFile(errFile);

    // A story file that no longer parses: check's problem on the console, the chapter untouched.
    const fs::path story = content / "Story" / "Book_1_Chapter_1.json";
    const std::string json = ReadFile(story);
    std::ofstream(story) << json.substr(0, json.size() / 2);
    std::string err;
    for (int i = 0; i < 200 && err.find("goes on as it was") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        err = ReadFile(errFile);
    }
    EXPECT_NE(err.find("error: Story/Book_1_Chapter_1.json: "), std::string::npos) << err;
    EXPECT_NE(err.find("the content changed and has errors; the chapter goes on as it was"), std::string::npos) << err;
    fs::remove_all(scratch);
}
