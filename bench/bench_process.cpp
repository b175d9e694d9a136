// The figures of whole runs of the program built beside this one, each next to its budget:
// start of the process to the first home frame, peak memory headless and in a window, and the
// CPU a window uses on a still story screen waiting for a tap, without and with the heroine
// breathing on stage. Window figures need a display:
// without DISPLAY this program runs itself again under xvfb-run for them.
//   bench_process [--runs N] [--window-seconds S] [--quick]
// --quick: one short run of each, to show they still run; a figure over its budget then fails
// nothing (one run on a busy machine says little).
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "StillStory.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

double Wall() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

fs::path Program() { return fs::read_symlink("/proc/self/exe").parent_path() / "velmora"; }

// CPU time of every thread of a live process, from the scheduler (nanosecond counts).
double ProcessCpuSeconds(pid_t pid) {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + e->d_name + "/schedstat");
        unsigned long long ran = 0;
        if (stat >> ran) total += ran * 1e-9;
    }
    closedir(dir);
    return total;
}

struct Run {
    int status = -1;
    double started = 0, ended = 0;
    rusage usage{};
    std::string err;
    double idleCpu = -1;  // CPU over the idle window, when one was asked for
};

// Runs the program with `args`, its output thrown away and its errors kept. With `idleFrom`
// > 0, the CPU it uses between `idleFrom` and `idleTo` seconds after its start is measured.
Run Start(const std::vector<std::string>& args, const std::vector<std::string>& env, double idleFrom = 0,
          double idleTo = 0, const fs::path& program = Program()) {
    Run run;
    const fs::path errFile = fs::temp_directory_path() / ("velmora-bench-err-" + std::to_string(getpid()));
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    run.started = Wall();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (idleFrom > 0) {
        auto sleepUntil = [&](double t) {
            while (Wall() - run.started < t) usleep(2000);
        };
        sleepUntil(idleFrom);
        double a = ProcessCpuSeconds(pid);
        sleepUntil(idleTo);
        double b = ProcessCpuSeconds(pid);
        if (a >= 0 && b >= 0) run.idleCpu = (b - a) / (idleTo - idleFrom);
    }
    int status = 0;
    wait4(pid, &status, 0, &run.usage);
    run.ended = Wall();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    fs::remove(errFile);
    return run;
}

// The first-frame mark the program writes with VELMORA_MARK_FIRST_FRAME, as seconds on this
// machine's monotonic clock.
std::optional<double> FirstFrame(const Run& run) {
    const std::string tag = "velmora: first frame at ";
    size_t at = run.err.find(tag);
    if (at == std::string::npos) return std::nullopt;
    return std::strtoll(run.err.c_str() + at + tag.size(), nullptr, 10) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int failures = 0;
bool quick = false;
void Figure(const char* what, double value, const char* unit, double budget) {
    const bool within = value <= budget;
    if (!within && !quick) ++failures;
    std::printf("%-58s %9.2f %-4s budget %7.2f %s  %s\n", what, value, unit, budget, unit,
                within ? "within" : "OVER");
}
void Note(const char* what, double value, const char* unit) { std::printf("%-58s %9.2f %s\n", what, value, unit); }

// The floor of a window's start: a bare SDL2 program (this one, with --bare-sdl-window) that
// opens a window of the game's size, shows one frame in it and marks it as the game does.
int BareSdlWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the game's window
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 30, 60));
    SDL_UpdateWindowSurface(window);
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "velmora: first frame at %lld ns\n", static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

void Startup(bool window, int runs, const fs::path& scratch) {
    std::vector<std::string> args{"--frames", "1", "--data-dir", (scratch / "data").string()};
    if (!window) args.insert(args.begin(), "--headless");
    Start(args, {"VELMORA_MARK_FIRST_FRAME=1"});  // the saves exist from here on, as for a player
    std::vector<double> toFrame, toExit, cpu, floor;
    for (int i = 0; i < runs; ++i) {
        if (window) {  // the floor, interleaved with the game's runs
            Run bare = Start({"--bare-sdl-window"}, {}, 0, 0, fs::read_symlink("/proc/self/exe"));
            if (std::optional<double> frame = FirstFrame(bare); bare.status == 0 && frame) floor.push_back(*frame - bare.started);
        }
        Run run = Start(args, {"VELMORA_MARK_FIRST_FRAME=1"});
        std::optional<double> frame = FirstFrame(run);
        if (run.status != 0 || !frame) {
            std::fprintf(stderr, "velmora did not draw its first frame (status %d):\n%s\n", run.status, run.err.c_str());
            ++failures;
            return;
        }
        toFrame.push_back(*frame - run.started);
        toExit.push_back(run.ended - run.started);
        cpu.push_back(run.usage.ru_utime.tv_sec + run.usage.ru_utime.tv_usec * 1e-6 + run.usage.ru_stime.tv_sec +
                      run.usage.ru_stime.tv_usec * 1e-6);
    }
    std::sort(toFrame.begin(), toFrame.end());
    Figure(window ? "start to first home frame, window (median)" : "start to first home frame, headless (median)",
           Median(toFrame) * 1e3, "ms", 80);
    Note("  fastest / slowest of the runs", toFrame.front() * 1e3, "ms");
    Note("", toFrame.back() * 1e3, "ms");
    Note("  start to exit after that frame (median)", Median(toExit) * 1e3, "ms");
    Note("  CPU of the whole run, every thread (median)", Median(cpu) * 1e3, "ms");
    if (!window) return;
    if (floor.empty()) {
        std::fprintf(stderr, "the bare SDL window did not show its frame\n");
        ++failures;
        return;
    }
    Note("  the floor: a bare SDL2 window, start to its first frame (median)", Median(floor) * 1e3, "ms");
    Figure("  the game's window start over the floor's", Median(toFrame) / Median(floor), "x", 1.1);
}

double PeakMB(const Run& run) { return run.usage.ru_maxrss / 1024.0; }

void Headless(int runs, const fs::path& scratch) {
    std::printf("-- headless\n");
    Startup(false, runs, scratch);
    Run home = Start({"--headless", "--seconds", "5", "--data-dir", (scratch / "home").string()}, {});
    Figure("peak memory, home for 5 s", PeakMB(home), "MB", 40);
    Run play = Start({"--headless", "--autoplay", "--data-dir", (scratch / "play").string()}, {});
    if (play.status != 0) std::fprintf(stderr, "autoplay ended with status %d\n%s\n", play.status, play.err.c_str());
    Figure("peak memory, the first chapter played through", PeakMB(play), "MB", 40);
}

void Window(int runs, double seconds, const fs::path& scratch) {
    std::printf("-- window (DISPLAY %s)\n", std::getenv("DISPLAY"));
    Startup(true, runs, scratch);
    const std::string secs = std::to_string(seconds);
    Run play = Start({"--autoplay", "--seconds", secs, "--data-dir", (scratch / "wplay").string()}, {});
    char label[96];
    std::snprintf(label, sizeof label, "peak memory, the first chapter played for %.0f s", seconds);
    Figure(label, PeakMB(play), "MB", 90);

    // The CPU of a screen is measured from `from` to `to` seconds after the start, in a run of
    // `length` seconds.
    const double from = quick ? 2 : 6, to = quick ? 3 : 11;
    const std::string length = quick ? "3.5" : "12";
    // A story screen where nothing moves: the phrase is on screen and waits for a tap.
    const fs::path still = bench::MakeStillStory(scratch / "still", false);
    Run idle = Start({"--content", still.string(), "--chapter", bench::StillChapter, "--seconds", length, "--data-dir",
                      (scratch / "widle").string()},
                     {}, from, to);
    if (idle.idleCpu < 0) ++failures;
    Figure("idle CPU, still story screen waiting for a tap", idle.idleCpu * 100, "%", 1);
    Figure("peak memory, still story screen", PeakMB(idle), "MB", 90);
    // The same with the heroine on stage: her idle animation redraws her every frame.
    const fs::path alive = bench::MakeStillStory(scratch / "alive", true);
    Run breathing = Start({"--content", alive.string(), "--chapter", bench::StillChapter, "--seconds", length,
                           "--data-dir", (scratch / "walive").string()},
                          {}, from, to);
    if (breathing.idleCpu < 0) ++failures;
    Figure("idle CPU, the same screen with the heroine on stage", breathing.idleCpu * 100, "%", 2);
    // The shipped chapter's first phrase, with whatever its scene animates.
    Run first = Start({"--chapter", "Book_1_Chapter_1", "--seconds", length, "--data-dir", (scratch / "wfirst").string()},
                      {}, from, to);
    Note("CPU on the first phrase of the first chapter (it animates)", first.idleCpu * 100, "%");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-sdl-window") == 0) return BareSdlWindow();
    int runs = 20;
    double windowSeconds = 30;
    bool windowOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--window-seconds" && i + 1 < argc) windowSeconds = std::atof(argv[++i]);
        else if (a == "--window-only") windowOnly = true;
        else if (a == "--quick") quick = true;
    }
    if (quick) {
        runs = 1;
        windowSeconds = std::min(windowSeconds, 2.0);
    }
    if (!fs::exists(Program())) {
        std::fprintf(stderr, "no velmora beside this program (%s)\n", Program().c_str());
        return 1;
    }
    const fs::path scratch = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the window's sound costs nothing here either way
    if (!windowOnly) Headless(runs, scratch);
    if (std::getenv("DISPLAY")) {
        Window(runs, windowSeconds, scratch);
    } else if (!windowOnly) {
        std::fflush(stdout);
        std::string again = "xvfb-run -a -s '-screen 0 1280x1400x24' '" + fs::read_symlink("/proc/self/exe").string() +
                            "' --window-only --runs " + std::to_string(runs) + " --window-seconds " +
                            std::to_string(windowSeconds) + (quick ? " --quick" : "");
        int status = std::system(again.c_str());
        if (status != 0) ++failures;
    }
    fs::remove_all(scratch);
    return failures ? 1 : 0;
}
