// Content that grows: generated content of 1 000, 10 000 and 100 000 units (two books of five
// chapters, with a localization row per key, see ScaleContent.h), each figure taken in fresh
// processes and given as the median CPU time and peak memory of the runs:
//  - in this program run again on its own, what the game's start reads: the first start after
//    the content changed (everything checked, the stamp written), a later start (the stamp read,
//    the books, the shared story files, the chapter to open and the tables of one language),
//    the whole content as `velmora --list` reads it, and the localization tables alone. Memory
//    is what the load adds to the process's peak. Per unit, the same figures with the cost of a
//    content of ten units taken off; loading is linear when those stay within 1.5x of each
//    other across the sizes.
//  - the velmora program beside this one on the largest content: start to the first frame of
//    the first chapter and peak memory, headless, first start and later starts.
//   bench_content_scale [--runs N] [--sizes 1000,10000,100000] [--quick]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScaleContent.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/GameContent.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

double Clock(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
double PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss);
}

// The child: one load of `mode`, then "cpu_ms <ms> grown_kb <kb>" on standard output.
int Child(const std::string& mode, const fs::path& content, const fs::path& data, const std::string& chapter) {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // as the game's main() sets it
#endif
    platform::RuntimeContext context;
    platform::ContentRoot::Set(content);
    const double before = PeakKb();
    const double start = Clock(CLOCK_PROCESS_CPUTIME_ID);
    std::vector<ContentProblem> problems;
    bool ok = true;
    if (mode == "tables") {
        ok = !platform::LocalizationTable::TryLoadTables("Localization");
    } else if (mode == "whole") {
        ok = GameContent::Load(problems) != nullptr;
    } else {
        std::shared_ptr<GameContent> game = GameContent::Open(problems, data);
        ok = game && game->CheckedBefore() == (mode == "later") && game->ReadChapter(chapter).chapter &&
             platform::LocalizationTable::LoadTables("Localization");
    }
    const double cpu = Clock(CLOCK_PROCESS_CPUTIME_ID) - start;
    const double grown = PeakKb() - before;
    if (!ok) {
        for (const ContentProblem& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        std::fprintf(stderr, "the %s load failed\n", mode.c_str());
        return 1;
    }
    std::printf("cpu_ms %.4f grown_kb %.0f\n", cpu * 1e3, grown);
    return 0;
}

struct Run {
    int status = -1;
    rusage usage{};
    double started = 0;
    std::string out, err;
};

Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Run run;
    const fs::path base = fs::temp_directory_path() / ("velmora-scale-" + std::to_string(getpid()));
    const std::string outFile = base.string() + ".out", errFile = base.string() + ".err";
    std::vector<std::string> all = args;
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
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    run.started = Clock(CLOCK_MONOTONIC);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    wait4(pid, &status, 0, &run.usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int failures = 0;

struct Figures {
    double cpuMs = 0, grownMb = 0;
};

// Median CPU and memory of `runs` fresh children loading `mode`.
Figures Measure(const std::string& mode, const bench::ScaleContent& made, const fs::path& data, int runs) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> cpu, mem;
    fs::create_directories(data);
    for (int i = 0; i < runs; ++i) {
        if (mode == "first") fs::remove(data / GameContent::StampFile);
        Run run = Spawn({self, "--child", mode, made.root.string(), data.string(), made.firstChapter});
        double ms = 0, kb = 0;
        if (run.status != 0 || std::sscanf(run.out.c_str(), "cpu_ms %lf grown_kb %lf", &ms, &kb) != 2) {
            std::fprintf(stderr, "the %s load of %s failed (status %d):\n%s\n", mode.c_str(), made.root.c_str(), run.status,
                         run.err.c_str());
            ++failures;
            return {};
        }
        cpu.push_back(ms);
        mem.push_back(kb / 1024.0);
    }
    return {Median(cpu), Median(mem)};
}

bool quick = false;  // --quick: one run of the smallest size; figures over budget fail nothing
void Figure(const std::string& what, double value, const char* unit, double budget) {
    const bool within = value <= budget;
    if (!within && !quick) ++failures;
    std::printf("%-62s %9.2f %-5s budget %7.2f %-5s %s\n", what.c_str(), value, unit, budget, unit, within ? "within" : "OVER");
}
void Note(const std::string& what, double value, const char* unit) {
    std::printf("%-62s %9.2f %s\n", what.c_str(), value, unit);
}

double CpuOf(const Run& run) {
    return run.usage.ru_utime.tv_sec + run.usage.ru_utime.tv_usec * 1e-6 + run.usage.ru_stime.tv_sec +
           run.usage.ru_stime.tv_usec * 1e-6;
}

// The program itself, headless, to the first frame of the first chapter.
void Program(const bench::ScaleContent& made, int units, const fs::path& data, int runs) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "velmora";
    if (!fs::exists(program)) {
        std::fprintf(stderr, "no velmora beside this program (%s)\n", program.c_str());
        ++failures;
        return;
    }
    const std::string size = std::to_string(units / 1000) + "k";
    fs::create_directories(data);
    for (const bool checked : {false, true}) {
        std::vector<double> toFrame, cpu, peak;
        for (int i = 0; i < runs; ++i) {
            if (!checked) fs::remove(data / GameContent::StampFile);
            Run run = Spawn({program.string(), "--headless", "--content", made.root.string(), "--chapter", made.firstChapter,
                             "--frames", "1", "--data-dir", data.string()},
                            {"VELMORA_MARK_FIRST_FRAME=1"});
            const std::string tag = "velmora: first frame at ";
            const size_t at = run.err.find(tag);
            if (run.status != 0 || at == std::string::npos) {
                std::fprintf(stderr, "velmora did not draw its first frame (status %d):\n%s\n", run.status, run.err.c_str());
                ++failures;
                return;
            }
            toFrame.push_back(std::strtoll(run.err.c_str() + at + tag.size(), nullptr, 10) * 1e-9 - run.started);
            cpu.push_back(CpuOf(run));
            peak.push_back(run.usage.ru_maxrss / 1024.0);
        }
        const std::string when = checked ? "later start" : "first start, checking all";
        Figure("velmora " + size + " units, " + when + ": to first chapter frame", Median(toFrame), "s", 0.4);
        Note("  CPU of that run, every thread", Median(cpu), "s");
        Figure("velmora " + size + " units, " + when + ": peak memory", Median(peak), "MB", 120);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[3], argv[4], argv[5]);
    int runs = 7;
    std::vector<int> sizes{1000, 10000, 100000};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::atoi(n.c_str()));
        } else if (a == "--quick") {
            quick = true;
        }
    }
    if (quick) {
        runs = 1;
        sizes = {1000};
    }
    const fs::path scratch = fs::temp_directory_path() / ("velmora-bench-scale-" + std::to_string(getpid()));
    fs::create_directories(scratch);

    const char* modes[] = {"first", "later", "whole", "tables"};
    const char* what[] = {"first start (checks everything, writes the stamp)", "later start (stamp, one chapter)",
                          "whole content, as --list reads it", "localization tables alone"};
    // A content of ten units: what every load costs whatever the size.
    const bench::ScaleContent tiny = bench::MakeScaleContent(scratch / "tiny", 10);
    std::map<std::string, Figures> base;
    // Small loads are over in milliseconds: more runs, so the median holds still.
    auto runsFor = [runs](int units) { return units <= 10000 && !quick ? runs * 5 : runs; };
    for (const char* mode : modes) base[mode] = Measure(mode, tiny, scratch / "tiny-data", runsFor(10));

    std::map<std::string, std::vector<std::pair<double, double>>> perUnit;  // per mode: us and bytes per unit
    for (int units : sizes) {
        const bench::ScaleContent made = bench::MakeScaleContent(scratch / ("c" + std::to_string(units)), units);
        const fs::path data = scratch / ("data" + std::to_string(units));
        std::printf("-- %d units (chapters of %d)\n", units, units / 10);
        for (size_t m = 0; m < std::size(modes); ++m) {
            const Figures f = Measure(modes[m], made, data, runsFor(units));
            Note(std::string(what[m]) + ": CPU", f.cpuMs, "ms");
            Note("  per 10 000 units", f.cpuMs * 10000.0 / units, "ms");
            Note("  memory it adds to the peak", f.grownMb, "MB");
            const double extraUnits = units - 10;
            perUnit[modes[m]].push_back({(f.cpuMs - base[modes[m]].cpuMs) * 1e3 / extraUnits,
                                         (f.grownMb - base[modes[m]].grownMb) * 1048576.0 / extraUnits});
            if (std::string(modes[m]) == "tables") Figure("  localization tables per 10 000 units", f.cpuMs * 10000.0 / units, "ms", 40);
        }
        if (units == sizes.back()) Program(made, units, data, runs);
        fs::remove_all(made.root);
    }
    if (sizes.size() > 1) {
        std::printf("-- per unit, with the cost of ten units taken off (linear: the largest within 1.5x of the smallest)\n");
        for (size_t m = 0; m < std::size(modes); ++m) {
            const auto& v = perUnit[modes[m]];
            std::string times, bytes;
            double tmin = 1e300, tmax = 0, bmin = 1e300, bmax = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                char cell[64];
                std::snprintf(cell, sizeof cell, "%s%.3f", i ? " / " : "", v[i].first);
                times += cell;
                std::snprintf(cell, sizeof cell, "%s%.0f", i ? " / " : "", v[i].second);
                bytes += cell;
                tmin = std::min(tmin, v[i].first), tmax = std::max(tmax, v[i].first);
                bmin = std::min(bmin, v[i].second), bmax = std::max(bmax, v[i].second);
            }
            std::printf("%s\n  us per unit %s; bytes per unit %s\n", what[m], times.c_str(), bytes.c_str());
            Figure("  time per unit, largest / smallest", tmin > 0 ? tmax / tmin : 99, "x", 1.5);
            Figure("  memory per unit, largest / smallest", bmin > 0 ? bmax / bmin : 99, "x", 1.5);
        }
    }
    fs::remove_all(scratch);
    return failures ? 1 : 0;
}
