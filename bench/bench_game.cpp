// The real game in this process (GameRun.h). Measures a phrase advance (tap, until the next
// phrase is presented and drawn), the story logic of an advance alone, and where the time to
// the first home frame goes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Application.h"
#include "platform/render/Input.h"
#include "platform/render/Renderer.h"
#include "platform/services/Services.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesFlushHook.h"
#include "platform/store/PreferencesStore.h"
#include "platform/store/Random.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "scenes/StoryAutoplay.h"
#include "stage/Fader.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "story/StoryTeller.h"
#include "content/StoryUnit.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "GameRun.h"
#include "Quick.h"
#include "StillStory.h"

using namespace platform;
using bench::Chapter;
using bench::Game;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Tap to the next phrase presented and drawn. The reported time is that of every frame of the
// advance; the counters split it.
void PhraseAdvance(benchmark::State& state, Game& game) {
    if (!game.ok() || !game.UntilTapTaken()) {
        state.SkipWithError("the chapter does not start");
        return;
    }
    game.engine->StepFrames(120);  // what the start of the chapter set moving settles
    std::vector<double> cpu, lastFrame;
    double frames = 0, redrawnShare = 0;
    uint64_t rasterBefore = game.app->renderer().rasterizedFrames();
    uint64_t recordedBefore = game.app->renderer().recordedFrames();
    for (auto _ : state) {
        Game::Advance a = game.TapAndPresent();
        if (!a.ok) {
            state.PauseTiming();
            if (!game.UntilTapTaken()) {
                state.SkipWithError("the story stopped taking taps");
                break;
            }
            state.ResumeTiming();
        }
        cpu.push_back(a.cpu);
        lastFrame.push_back(a.lastFrame);
        frames += a.frames;
        redrawnShare += a.redrawnShare;
    }
    const double n = double(cpu.size());
    if (n == 0) return;
    state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5) * 1e3;
    state.counters["cpu_p95_ms"] = Percentile(cpu, 0.95) * 1e3;
    state.counters["cpu_max_ms"] = Percentile(cpu, 1.0) * 1e3;
    state.counters["frame_p50_ms"] = Percentile(lastFrame, 0.5) * 1e3;
    state.counters["frames"] = frames / n;
    state.counters["screens_rasterized"] = redrawnShare / n;
    state.counters["redrawn"] = double(game.app->renderer().rasterizedFrames() - rasterBefore) /
                                double(std::max<uint64_t>(1, game.app->renderer().recordedFrames() - recordedBefore));
}

// Over the whole first chapter, played again and again, with all its scene changes and
// animations.
void BM_PhraseAdvance(benchmark::State& state) {
    Game game(true);
    PhraseAdvance(state, game);
}
BENCHMARK(BM_PhraseAdvance)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(400));

// On a still screen (state.range(0): with the heroine idling on stage), phrase after phrase
// of one speech: the cost of the advance itself.
void BM_PhraseAdvanceStill(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "velmora-bench-still";
    bench::MakeStillStory(root, state.range(0) != 0, 400);
    {
        Game game(true, root, bench::StillChapter);
        PhraseAdvance(state, game);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PhraseAdvanceStill)->Arg(0)->Arg(1)->ArgName("heroine")->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(200));

// The story logic of one advance alone, on the real chapter with its localized texts: the
// indexer moves to the next phrase, its text is looked up, and after the last phrase of a unit
// the next unit (the next part after a part's last) is taken.
void BM_StoryLogicAdvance(benchmark::State& state) {
    Game game(true);
    if (!game.ok()) {
        state.SkipWithError("the content does not load");
        return;
    }
    const GameContent::ChapterEntry* entry = game.content->FindChapter(Chapter);
    std::vector<const StoryUnit*> units;
    for (const StoryPart* part : entry->chapter->StoryParts())
        for (const StoryUnit* unit : part->GetUnits())
            if (unit) units.push_back(unit);
    Node* node = CreateNode("Indexer");
    auto* indexer = node->AddComponent<StoryUnitIndexer>();
    size_t at = 0;
    size_t phrases = 0;
    for (auto _ : state) {
        const StoryUnit& unit = *units[at];
        indexer->Init(unit);
        int index = indexer->GetNextIndex();
        if (index < 0) {
            at = unit.LastUnitInPart() || at + 1 == units.size() ? (at + 1) % units.size() : at + 1;
            continue;
        }
        std::string phrase = unit.GetLocalizedPhrase(index);
        benchmark::DoNotOptimize(phrase.data());
        ++phrases;
    }
    state.counters["phrases"] = double(phrases);
}
BENCHMARK(BM_StoryLogicAdvance)->Unit(benchmark::kNanosecond);

// A frame of a story screen waiting for a tap: nothing changes, nothing is rasterized.
void BM_StoryFrameWaitingForTap(benchmark::State& state) {
    Game game(true);
    if (!game.ok() || !game.UntilTapTaken()) {
        state.SkipWithError("the chapter does not start");
        return;
    }
    game.engine->StepFrames(120);  // tweens of the arrival settle
    uint64_t before = game.app->renderer().rasterizedFrames();
    for (auto _ : state) game.engine->Step();
    state.counters["redrawn"] = benchmark::Counter(double(game.app->renderer().rasterizedFrames() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoryFrameWaitingForTap)->Unit(benchmark::kMicrosecond);

// Set-up to the first home frame drawn, in this process (a warm second start: the cold one
// is measured by bench_process, which starts the program).
void BM_StartToFirstHomeFrame(benchmark::State& state) {
    double content = 0, saves = 0, platform = 0, frame = 0;
    for (auto _ : state) {
        auto game = std::make_unique<Game>(false);
        if (!game->ok()) {
            state.SkipWithError("the game does not start");
            return;
        }
        content += game->contentSeconds;
        saves += game->savesSeconds;
        platform += game->platformSeconds;
        frame += game->firstFrameSeconds;
        state.PauseTiming();  // the teardown is not part of the start
        game.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["content_ms"] = content / n * 1e3;
    state.counters["saves_ms"] = saves / n * 1e3;
    state.counters["platform_ms"] = platform / n * 1e3;
    state.counters["scene_and_frame_ms"] = frame / n * 1e3;
}
BENCHMARK(BM_StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(10));

}  // namespace

BENCHMARK_MAIN();
