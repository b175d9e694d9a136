// Loading story content: a chapter of N units written the way the demo chapter is (parts and
// units inline in the chapter, two phrases per unit with keys, types and emotions, a
// background from a catalogue), generated in memory and loaded whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/store/JsonDocument.h"
#include "content/StoryContentLoader.h"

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

}  // namespace

BENCHMARK_MAIN();
