// Loading story content: a chapter of N units written the way the demo chapter is (parts and
// units inline in the chapter, two phrases per unit with keys, types and emotions, a
// background from a catalogue), generated in memory and loaded whole; in the warm loop of the
// benchmarks below, and first of all (BM_FirstLoadFreshProcess) as a start does it: in a fresh
// process (this program run again), the chapter with its localization table of the same units.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/JsonDocument.h"
#include "platform/store/LocalizationTable.h"
#include "content/StoryContentLoader.h"
#include "Quick.h"

namespace {

using platform::JsonDocument;

std::string Unit(int u, bool last) {
    const std::string n = std::to_string(u);
    std::string s = R"({"LocalizationKeys":["B9_)" + n + R"(_0","B9_)" + n + R"(_1"],)";
    s += R"("Phrases":["The hall clock stopped at midnight.","Velmora counted the steps in the dark."],)";
    s += R"("_types":["Author","Thought"],"_emotions":["normal","anxiety"],"_character":"Velmora",)";
    s += R"("_bgData":"Bgs","UnitBackground":"OP_attic","_showCharacterOnStart":true,"_firebaseAnalyticsKeys":["e)" + n + R"("])";
    if (last) s += R"(,"_lastUnitInPart":true)";
    return s + "}";
}

std::string Part(const std::string& name, int& unit, int units, const std::string& extra = "") {
    std::string s = R"({"name":")" + name + R"(",)" + extra + R"("_units":[)";
    for (int i = 0; i < units; ++i) {
        if (i) s += ",";
        s += Unit(unit++, i == units - 1);
    }
    return s + "]}";
}

// Parts of ten units; every twentieth part is a choice between two alternatives of five units.
std::string Chapter(int units) {
    std::string s = R"({"BackgroundsData":{"Bgs":{"_bg":["OP_attic","OP_car"]}},"StoryChapter":{"Bench":{"_storyParts":[)";
    int unit = 0, part = 0;
    bool first = true;
    while (unit < units) {
        if (!first) s += ",";
        first = false;
        const std::string name = "P" + std::to_string(part++);
        if (part % 20 == 0 && units - unit >= 11) {
            const std::string a = name + "a", b = name + "b";
            std::string choice = R"({"name":")" + name + R"(","_variable":true,"_units":[{"type":"VariantUnit",)"
                                 R"("LocalizationKeys":["c0","c1"],"Phrases":["Left","Right"],"_nextParts":[")" +
                                 a + R"(",")" + b + R"("],"_lastUnitInPart":true}]})";
            ++unit;
            s += choice + "," + Part(a, unit, 5) + "," + Part(b, unit, 5);
        } else {
            s += Part(name, unit, std::min(10, units - unit));
        }
    }
    return s + "]}}}";
}

// Milliseconds per 10 000 units, averaged over the iterations, as "ms_per_10k_units=17.2".
// The budget is 18.
class PerTenThousandUnits {
public:
    explicit PerTenThousandUnits(int64_t units) : scale_(10000.0 / static_cast<double>(units)) {}
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop() { total_ += std::chrono::steady_clock::now() - start_; }
    void Report(benchmark::State& state) const {
        const double ms = std::chrono::duration<double, std::milli>(total_).count() * scale_;
        state.counters["ms_per_10k_units"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    }

private:
    double scale_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::duration total_{};
};

// Load and throw away, as a game start followed by a quit would.
void BM_LoadChapter(benchmark::State& state) {
    const std::string text = Chapter(static_cast<int>(state.range(0)));
    PerTenThousandUnits clock(state.range(0));
    for (auto _ : state) {
        clock.Start();
        {
            StoryContentLoadResult result = StoryContentLoader::LoadSources({{"bench.json", text}});
            if (!result.ok()) {
                state.SkipWithError(result.ErrorText().c_str());
                break;
            }
            benchmark::DoNotOptimize(result.content->UnitCount());
        }
        clock.Stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    clock.Report(state);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadChapter)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The load alone: freeing the content is left out of the count, as the game keeps it.
void BM_LoadChapterKept(benchmark::State& state) {
    const std::string text = Chapter(static_cast<int>(state.range(0)));
    PerTenThousandUnits clock(state.range(0));
    for (auto _ : state) {
        clock.Start();
        StoryContentLoadResult result = StoryContentLoader::LoadSources({{"bench.json", text}});
        clock.Stop();
        if (!result.ok()) {
            state.SkipWithError(result.ErrorText().c_str());
            break;
        }
        benchmark::DoNotOptimize(result.content->UnitCount());
    }
    clock.Report(state);
}
BENCHMARK(BM_LoadChapterKept)->Arg(10000)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to show how much of the load is spent in the text itself.
void BM_ParseOnly(benchmark::State& state) {
    const std::string text = Chapter(static_cast<int>(state.range(0)));
    PerTenThousandUnits clock(state.range(0));
    for (auto _ : state) {
        clock.Start();
        {
            JsonDocument doc;
            JsonDocument::ParseError error;
            benchmark::DoNotOptimize(doc.Parse(text, error));
        }
        clock.Stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    clock.Report(state);
}
BENCHMARK(BM_ParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

// The chapter's table: a row in three languages for every key the chapter names.
std::string Table(int units) {
    std::string s = "Key,RU,EN,ES\nc0,Налево,Left,Izquierda\nc1,Направо,Right,Derecha\n";
    for (int u = 0; u < units; ++u) {
        const std::string n = std::to_string(u);
        s += "B9_" + n + "_0,Часы в зале остановились в полночь.,The hall clock stopped at midnight.,El reloj se paró.\n";
        s += "B9_" + n + "_1,Велмора считала ступени.,Velmora counted the steps.,Velmora contaba los escalones.\n";
    }
    return s;
}

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// The child: the files are on disk already; reads them once and prints its CPU milliseconds.
int FirstLoadChild(const char* root) {
    platform::RuntimeContext context;
    platform::ContentRoot::Set(root);
    const double start = ProcessCpu();
    StoryContentLoadResult result = StoryContentLoader::LoadFiles({"Story/Bench.json"});
    const bool tables = !platform::LocalizationTable::TryLoadTables("Localization");
    const double cpu = ProcessCpu() - start;
    if (!result.ok() || !tables) return 1;
    std::printf("%.4f\n", cpu * 1e3);
    return 0;
}

// Each iteration is one fresh process; the figure is the CPU the load takes in it.
void BM_FirstLoadFreshProcess(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int units = static_cast<int>(state.range(0));
    const fs::path root = fs::temp_directory_path() / ("velmora-bench-first-" + std::to_string(getpid()));
    fs::create_directories(root / "Story");
    fs::create_directories(root / "Localization");
    std::ofstream(root / "Story" / "Bench.json") << Chapter(units);
    std::ofstream(root / "Localization" / "Bench.csv") << Table(units);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> runs;
    for (auto _ : state) {
        const std::string command = "'" + self + "' --first-load '" + root.string() + "'";
        FILE* child = popen(command.c_str(), "r");
        double ms = -1;
        if (!child || std::fscanf(child, "%lf", &ms) != 1) ms = -1;
        if (child && pclose(child) != 0) ms = -1;
        if (ms < 0) {
            state.SkipWithError("the fresh process did not load the chapter");
            break;
        }
        runs.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    fs::remove_all(root);
    if (runs.empty()) return;
    std::sort(runs.begin(), runs.end());
    state.counters["median_ms_per_10k_units"] = runs[runs.size() / 2] * 10000.0 / units;
}
BENCHMARK(BM_FirstLoadFreshProcess)->Arg(1000)->Arg(10000)->Arg(20000)->Iterations(bench::Iterations(9))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-load") == 0) return FirstLoadChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
