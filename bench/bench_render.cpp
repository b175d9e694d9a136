// Drawing cost of a story screen: a frame that changes (the phrase) and an idle frame; a
// full-screen fade; and presenting a whole frame to a window next to what a bare SDL2 program
// takes for the same (the floor). The window figures need a display: without DISPLAY this
// program runs itself again under xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "StillStory.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Raster.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"

using namespace platform;

namespace {

// A full-screen picture for the present benchmark: what it shows does not change its cost.
std::shared_ptr<Texture> Gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = 128;
            p[3] = 255;
        }
    return Texture::FromPixels(w, h, px.data());
}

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

// A translucent fill over the whole frame (a fade's cover), blended into a 720x1280 frame.
void BM_FullScreenTranslucentFill(benchmark::State& state) {
    std::vector<uint32_t> frame(720 * 1280, 0xFF336699u);
    raster::Pixels p{reinterpret_cast<uint8_t*>(frame.data()), 720, 1280, 720 * 4};
    uint32_t a = 1;
    for (auto _ : state) {
        raster::FillRect(p, {0, 0, 720, 1280}, 0, 0, 720, 1280, {0, 0, 0, a});
        a = a % 254 + 1;
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_FullScreenTranslucentFill)->Unit(benchmark::kMicrosecond);

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The game's window showing a whole 720x1280 frame again (one to one).
void BM_PresentFullFrame(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    RuntimeContext context;  // before the engine and after it, as in the program
    Log::SetEchoLevel(LogLevel::Error);
    ContentRoot::Set(bench::ShippedContent());
    Engine engine;
    ApplicationOptions o;
    o.headless = false;
    Application app(engine, o);
    if (!app.ok()) {
        state.SkipWithError(app.error().c_str());
        return;
    }
    Node* cam = CreateNode("Main Camera");
    cam->AddComponent<Camera>()->SetOrthographicSize(6.4f);
    CreateNode("Background")->AddComponent<SpriteRenderer>()->SetSprite(Gradient(720, 1280));
    engine.Step();
    for (auto _ : state) app.PresentFrame();
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMillisecond);

// The floor: a bare SDL2 program showing a frame already in its window's format.
void BM_PresentFloorBareSDL(benchmark::State& state) {
    if (!HaveDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280, 0);
    SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!target) {
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    std::vector<uint8_t> frame(size_t(target->pitch) * target->h);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 2654435761u >> 24);
    for (auto _ : state) {
        for (int y = 0; y < target->h; ++y)
            std::memcpy(static_cast<uint8_t*>(target->pixels) + size_t(y) * target->pitch,
                        frame.data() + size_t(y) * target->pitch, size_t(target->w) * 4);
        SDL_UpdateWindowSurface(window);
    }
    state.counters["width"] = target->w;
    state.counters["height"] = target->h;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PresentFloorBareSDL)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The window benchmarks need a display; a virtual one serves (large enough for the whole
    // frame at one to one).
    if (!HaveDisplay() && !std::getenv("VELMORA_BENCH_UNDER_XVFB")) {
        setenv("VELMORA_BENCH_UNDER_XVFB", "1", 1);
        std::vector<std::string> args{"xvfb-run", "-a", "-s", "-screen 0 1280x1600x24"};
        for (int i = 0; i < argc; ++i) args.emplace_back(i == 0 ? std::filesystem::read_symlink("/proc/self/exe").string() : argv[i]);
        std::vector<char*> argvv;
        for (std::string& a : args) argvv.push_back(a.data());
        argvv.push_back(nullptr);
        execvp("xvfb-run", argvv.data());  // returns only when it cannot run: go on without a display
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
