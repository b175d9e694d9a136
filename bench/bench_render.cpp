// Drawing cost of a story screen: a frame that changes (the phrase), a full redraw and an idle
// frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "GameRun.h"
#include "StillStory.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Application.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"

using namespace platform;

namespace {

// The still chapter (StillStory.h: a fixed background, the heroine off stage) built by the
// game's own scene builders, its first phrase on screen and the start settled.
struct StoryScreen {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "velmora-bench-render";
    // The game owns the engine and app the raw pointers below refer to, so those are usable only
    // while it lives. They stay null when the chapter fails to start.
    std::unique_ptr<bench::Game> game;
    Engine* engine = nullptr;
    Application* app = nullptr;
    Text* phrase = nullptr;

    StoryScreen() {
        game = std::make_unique<bench::Game>(true, bench::MakeStillStory(root, false), bench::StillChapter);
        // The checks run left to right and stop at the first failure: the game must load, then
        // reach a state that takes taps, before the tap is sent. Leaving early keeps phrase null,
        // which is what ok() tests.
        if (!game->ok() || !game->UntilTapTaken() || !game->TapAndPresent().ok) return;
        engine = game->engine.get();
        app = game->app.get();
        // Movement begun by the tap gets 120 frames to finish, so it is not counted among the
        // frames the benchmarks measure.
        engine->StepFrames(120);
        PhraseViewer* phrases = FindObjectOfType<PhraseViewer>();
        Bubble* bubble = phrases ? phrases->activeBubble() : nullptr;
        if (bubble) phrase = bubble->_phrase.get();
    }
    ~StoryScreen() {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // content folder would be deleted while the game still uses it.
        game.reset();
        std::filesystem::remove_all(root);
    }
    bool ok() const { return phrase != nullptr; }
};

void BM_StoryFrameWithNewPhrase(benchmark::State& state) {
    StoryScreen s;
    if (!s.ok()) {
        state.SkipWithError("the still chapter does not show its phrase");
        return;
    }
    // Neighbouring entries differ, also where the index wraps from 2 to 0, so every iteration
    // gives the label a text other than the one it shows.
    const char* phrases[] = {"Ванесса оглянулась: в саду никого не было.",
                             "— Кто здесь? — спросила она, и голос её дрогнул.",
                             "Where the path turned, the old gate stood open."};
    int i = 0;
    uint64_t before = s.app->renderer().rasterizedFrames();
    for (auto _ : state) {
        s.phrase->SetText(phrases[i++ % 3]);
        s.engine->Step();
    }
    // kAvgIterations divides the difference by the number of iterations: 500 rasterized frames
    // over 500 steps give 1, and 0 means that no step rasterized.
    state.counters["redrawn"] = benchmark::Counter(double(s.app->renderer().rasterizedFrames() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoryFrameWithNewPhrase)->Unit(benchmark::kMillisecond);

// The whole screen redrawn (first frame of a scene, a new background).
void BM_StoryFrameFullRedraw(benchmark::State& state) {
    StoryScreen s;
    if (!s.ok()) {
        state.SkipWithError("the still chapter does not show its phrase");
        return;
    }
    s.phrase->SetText("Ванесса оглянулась: в саду никого не было.");
    for (auto _ : state) {
        // The text stays the same throughout the loop, so the redraw has to be asked for before
        // each step; otherwise this would time the same unchanged frame as BM_StoryFrameIdle.
        s.app->renderer().RequestRedraw();
        s.engine->Step();
    }
}
BENCHMARK(BM_StoryFrameFullRedraw)->Unit(benchmark::kMillisecond);

void BM_StoryFrameIdle(benchmark::State& state) {
    StoryScreen s;
    if (!s.ok()) {
        state.SkipWithError("the still chapter does not show its phrase");
        return;
    }
    s.phrase->SetText("Ванесса оглянулась: в саду никого не было.");
    // This step takes in the new text before the counter is read, which keeps the one frame that
    // does change out of both the timing and the redrawn figure.
    s.engine->Step();
    uint64_t before = s.app->renderer().rasterizedFrames();
    for (auto _ : state) s.engine->Step();
    state.counters["redrawn"] = benchmark::Counter(double(s.app->renderer().rasterizedFrames() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoryFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
