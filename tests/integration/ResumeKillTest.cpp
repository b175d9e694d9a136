// The game killed at random moments of a chapter comes back at the very line: each restart
// resumes at the last or the next-to-last phrase the killed game showed, with the stage as an
// uninterrupted run had it at that phrase.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"

extern char** environ;

namespace fs = std::filesystem;
using platform::PixelImage;

namespace {

constexpr const char* kChapter = "Book_1_Chapter_1";
constexpr int kChains = 3;
constexpr int kKillsPerChain = 10;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// What the uninterrupted run showed at each phrase: the phrase line and the music playing.
struct Shown {
    std::string phrase;
    std::string music;
};

std::vector<Shown> PhrasesOf(const VelmoraRun& run) {
    std::vector<Shown> shown;
    std::string music;
    for (const auto& fields : run.Lines()) {
        if (fields.size() >= 2 && fields[0] == "music") music = fields[1];
        if (fields.size() == 4 && fields[0] == "phrase") shown.push_back({fields[1] + "|" + fields[2] + "|" + fields[3], music});
    }
    return shown;
}

// The share of 16-pixel blocks of the frame whose mean colours differ by less than 10 in every
// channel, leaving out the lines of text inside the bubble (its letters may still be
// appearing). The characters' idle animations move a little between two moments; a wrong
// picture, pan, character, emotion or outfit changes whole blocks.
double SameStage(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height || a.empty()) return 0;
    constexpr int kBlock = 16;
    auto text = [](int x0, int y0) { return x0 >= 48 && x0 + kBlock <= 672 && y0 >= 976 && y0 + kBlock <= 1184; };
    int same = 0, total = 0;
    for (int y0 = 0; y0 + kBlock <= a.height; y0 += kBlock)
        for (int x0 = 0; x0 + kBlock <= a.width; x0 += kBlock) {
            if (text(x0, y0)) continue;
            long sum[2][3] = {};
            for (int y = y0; y < y0 + kBlock; ++y)
                for (int x = x0; x < x0 + kBlock; ++x) {
                    const PixelImage::RGB p = a.At(x, y), q = b.At(x, y);
                    sum[0][0] += p.r, sum[0][1] += p.g, sum[0][2] += p.b;
                    sum[1][0] += q.r, sum[1][1] += q.g, sum[1][2] += q.b;
                }
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::labs(sum[0][c] - sum[1][c]) < 10L * kBlock * kBlock;
            same += near;
            ++total;
        }
    return total ? double(same) / total : 0;
}

// A playing child whose transcript is read line by line from a pipe as it is written.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& errFile) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{VELMORA_BINARY, "--content", VELMORA_CONTENT_DIR};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, VELMORA_BINARY, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        _out = fdopen(fds[0], "r");
    }
    ~Child() {
        Kill();
        if (_out) fclose(_out);
    }
    bool Started() const { return _pid > 0 && _out; }
    // The next whole line, or false when the child's output ended.
    bool ReadLine(std::string& line) {
        line.clear();
        for (int c; (c = fgetc(_out)) != EOF;) {
            if (c == '\n') return true;
            line += static_cast<char>(c);
        }
        return false;
    }
    void Kill() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    // Waits for the child to end by itself; its exit status, or -1.
    int Wait() {
        if (_pid <= 0) return -1;
        int raw = 0;
        const pid_t pid = _pid;
        _pid = -1;
        return waitpid(pid, &raw, 0) == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t _pid = -1;
    FILE* _out = nullptr;
};

struct Restart {
    int lastShown = 0;        // phrases shown before the kill (1-based index of the last one)
    std::string resumedWith;  // the restart's first phrase line
    std::string music;        // the music the restart played last in its first second
    fs::path shot;
    std::string problem;      // why this restart could not be checked
};

std::vector<Restart> RunChain(int chain, const std::vector<Shown>& shown, const fs::path& root, unsigned seed) {
    std::mt19937 random(seed);
    const fs::path data = root / ("chain-" + std::to_string(chain));
    const std::vector<std::string> common{"--headless", "--chapter", kChapter, "--transcript", "--comforts",
                                          "on",         "--lang",    "EN",     "--data-dir",   data.string()};
    std::vector<Restart> restarts;
    int lastShown = 0;
    for (int kill = 0; kill < kKillsPerChain; ++kill) {
        // A moment: once the phrase numbered `target` is on screen (never the last, after which
        // the chapter ends), a random wait of up to 30 ms.
        const int target = std::clamp(lastShown + std::uniform_int_distribution<int>(0, 4)(random), 1,
                                      static_cast<int>(shown.size()) - 1);
        const int waitMicros = std::uniform_int_distribution<int>(0, 30000)(random);
        std::vector<std::string> args = common;
        args.push_back("--autoplay");
        Child child(args, data.parent_path() / ("chain-" + std::to_string(chain) + "-err.txt"));
        Restart restart;
        if (!child.Started()) {
            restart.problem = "the child did not start";
            restarts.push_back(restart);
            break;
        }
        int index = 0;  // of the phrase last shown, in the uninterrupted run's numbering
        bool first = true;
        std::string line;
        auto see = [&](const std::string& text) {
            const auto fields = Fields(text);
            if (fields.size() != 4 || fields[0] != "phrase") return;
            const std::string phrase = fields[1] + "|" + fields[2] + "|" + fields[3];
            if (first && lastShown > 0) {
                // A restart takes up the story at the phrase shown last or the one before.
                index = lastShown >= 2 && shown[lastShown - 2].phrase == phrase ? lastShown - 1 : lastShown;
            } else {
                ++index;
            }
            first = false;
        };
        bool waited = false;
        while (child.ReadLine(line)) {
            see(line);
            if (index >= target && !waited) {
                waited = true;
                usleep(waitMicros);
                break;
            }
        }
        child.Kill();
        if (!waited) restart.problem = "the child ended before its phrase " + std::to_string(target);
        while (child.ReadLine(line)) see(line);  // what it flushed before it died was shown
        if (index == 0 && lastShown == 0) {
            restart.problem = "the killed child showed no phrase";
            restarts.push_back(restart);
            continue;
        }
        if (index > 0) lastShown = index;
        restart.lastShown = lastShown;
        restart.shot = root / ("restart-" + std::to_string(chain) + "-" + std::to_string(kill) + ".png");
        // The restart looked at: its first second and a half, untouched.
        std::vector<std::string> look = common;
        for (const char* arg : {"--seconds", "1.5", "--screenshot"}) look.push_back(arg);
        look.push_back(restart.shot.string());
        Child restarted(look, root / ("look-" + std::to_string(chain) + "-err.txt"));
        while (restarted.ReadLine(line)) {
            const auto fields = Fields(line);
            if (fields.size() == 4 && fields[0] == "phrase" && restart.resumedWith.empty())
                restart.resumedWith = fields[1] + "|" + fields[2] + "|" + fields[3];
            if (fields.size() >= 2 && fields[0] == "music") restart.music = fields[1];
        }
        if (restarted.Wait() != 0) restart.problem += "the restart failed";
        restarts.push_back(restart);
    }
    return restarts;
}

}  // namespace

TEST(ResumeKill, EveryRestartTakesUpTheLastOrNextToLastPhraseWithItsStage) {
    const fs::path root = fs::temp_directory_path() / ("velmora-resume-kill-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    VelmoraRun whole = RunVelmora({"--headless", "--chapter", kChapter, "--autoplay", "--transcript", "--comforts",
                                   "on", "--lang", "EN", "--data-dir", (root / "whole").string(), "--phrase-shots",
                                   (root / "shots").string()},
                                  root / "whole-run");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<Shown> shown = PhrasesOf(whole);
    ASSERT_GT(shown.size(), 10u);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::vector<Restart>> chains(kChains);
    std::vector<std::thread> threads;
    for (int c = 0; c < kChains; ++c)
        threads.emplace_back([&, c] { chains[c] = RunChain(c, shown, root, seed + c); });
    for (std::thread& thread : threads) thread.join();

    int checked = 0;
    for (int c = 0; c < kChains; ++c)
        for (const Restart& restart : chains[c]) {
            SCOPED_TRACE("chain " + std::to_string(c) + ", after phrase " + std::to_string(restart.lastShown));
            EXPECT_EQ(restart.problem, "");
            if (!restart.problem.empty()) continue;
            ++checked;
            const int last = restart.lastShown;
            const bool atLast = restart.resumedWith == shown[last - 1].phrase;
            const bool atOneBefore = last >= 2 && restart.resumedWith == shown[last - 2].phrase;
            ASSERT_TRUE(atLast || atOneBefore) << "resumed with \"" << restart.resumedWith << "\", last shown \""
                                               << shown[last - 1].phrase << "\"";
            const int at = atLast ? last : last - 1;
            EXPECT_EQ(restart.music, shown[at - 1].music);
            const PixelImage expected = PixelImage::LoadFile(root / "shots" / ("phrase-" + std::to_string(at) + ".png"));
            const PixelImage actual = PixelImage::LoadFile(restart.shot);
            EXPECT_GT(SameStage(expected, actual), 0.97) << restart.shot << " against phrase-" << at << ".png";
        }
    EXPECT_EQ(checked, kChains * kKillsPerChain);
    if (!HasFailure()) fs::remove_all(root);
}
