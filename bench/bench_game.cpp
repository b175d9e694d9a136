// The real game in this process, set up as `velmora --headless` sets it up: the shipped
// content, the scenes the books name, a headless engine with the offscreen renderer.
// Measures a phrase advance (tap, until the next phrase is presented and drawn), the story
// logic of an advance alone, and where the time to the first home frame goes.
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
#include "story/StoryChapter.h"
#include "story/StoryPart.h"
#include "story/StoryTeller.h"
#include "story/StoryUnit.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "StillStory.h"

using namespace platform;

namespace {

constexpr const char* Chapter = "Book_1_Chapter_1";

double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
double ThreadCpu() { return Now(CLOCK_THREAD_CPUTIME_ID); }
double Wall() { return Now(CLOCK_MONOTONIC); }

// One run of the game, headless, as the program builds it.
struct Game {
    RuntimeContext context;  // first in, last out, as in the program
    std::shared_ptr<GameContent> content;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<PreferencesFlushHook> flushHook;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Application> app;

    // Seconds spent in each step of the start, for the breakdown.
    double contentSeconds = 0, savesSeconds = 0, platformSeconds = 0, firstFrameSeconds = 0;

    std::string chapter;

    explicit Game(bool intoChapter, std::filesystem::path root = bench::ShippedContent(),
                  std::string chapterScene = Chapter)
        : chapter(std::move(chapterScene)) {
        Log::SetEchoLevel(LogLevel::Error);
        Log::SetEchoEnabled(false);
        ContentRoot::Set(root);
        double t = Wall();
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        if (!content) {
            for (const ContentProblem& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
            return;
        }
        double t2 = Wall();
        contentSeconds = t2 - t;
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::SetCurrent(store.get());
        Random::Seed(7);
        t = Wall();
        savesSeconds = t - t2;
        engine = std::make_unique<Engine>(EngineConfig{});
        flushHook = std::make_unique<PreferencesFlushHook>();
        engine->AddHooks(flushHook.get());
        audio = std::make_unique<AudioSystem>(AudioMode::Headless);
        app = std::make_unique<Application>(*engine, ApplicationOptions{});
        Services::Attach(*engine);
        t2 = Wall();
        platformSeconds = t2 - t;
        GameScenes::Register(engine->scenes(), content);
        if (intoChapter) {
            GameScenes::RegisterLaunch(engine->scenes(), content, chapter);
            engine->scenes().LoadScene(GameScenes::Launch);
        } else {
            engine->scenes().LoadScene(std::string(SceneNames::Home));
        }
        engine->Step();
        firstFrameSeconds = Wall() - t2;
    }
    ~Game() {
        if (engine) {
            engine->Quit();
            Services::Detach(*engine);
        }
        app.reset();
        audio.reset();
        engine.reset();
        flushHook.reset();
    }
    bool ok() const { return content && app && app->ok(); }

    StoryTeller* Teller() {
        for (StoryTeller* t : FindObjectsOfType<StoryTeller>())
            if (t->isActiveAndEnabled()) return t;
        return nullptr;
    }
    static bool FaderBlocks() {
        const Fader* fader = Fader::Instance();
        return fader && fader->CatchesInput();
    }
    bool TakesTap(StoryTeller* t) { return t && StoryAutoplay::StoryTakesTap(*t); }

    // Plays on (choosing the first choice, starting the chapter again after its end) until
    // the story waits for a tap. False when it never does.
    bool UntilTapTaken() {
        for (int frame = 0; frame < 20000; ++frame) {
            StoryTeller* t = Teller();
            if (TakesTap(t)) return true;
            if (t && t->VariantsShowed() && !FaderBlocks()) ChooseFirst();
            if (!t && engine->scenes().GetActiveScene() &&
                engine->scenes().GetActiveScene()->name() == SceneNames::Home) {
                engine->scenes().LoadScene(GameScenes::Launch);
            }
            engine->Step();
        }
        return false;
    }
    void ChooseFirst() {
        auto* viewer = FindObjectOfType<UnitViewHandler>();
        if (!viewer) return;
        for (const Ref<VariantButton>& choice : viewer->Buttons()) {
            VariantButton* button = choice.get();
            if (button && button->NextPartIndex == 0 && button->Button && button->isActiveAndEnabled()) {
                button->Button->Click();
                return;
            }
        }
    }

    struct Advance {
        double cpu = 0;       // every frame from the tap to the phrase drawn
        double lastFrame = 0; // the frame that presented it
        int frames = 0;
        double redrawnShare = 0;  // screens' worth of pixels rasterized
        bool ok = false;
    };
    // Taps the stage and steps until the story takes the next tap: the next phrase is then
    // presented and drawn (or choices are shown, or the unit ended into another scene).
    Advance TapAndPresent() {
        Advance a;
        const Vec2 at = StoryAutoplay::TapPoint();
        Input::Queue({PointerEvent::Kind::Down, 0, at});
        bool up = false;
        uint64_t rasterized = app->renderer().rasterizedFrames();
        for (int frame = 0; frame < 20000; ++frame) {
            double c = ThreadCpu();
            engine->Step();
            double spent = ThreadCpu() - c;
            a.cpu += spent;
            a.lastFrame = spent;
            ++a.frames;
            if (app->renderer().rasterizedFrames() != rasterized) {
                rasterized = app->renderer().rasterizedFrames();
                Rect r = app->renderer().lastRedrawnArea();
                for (const Rect& part : app->renderer().lastRedrawnAreas())
                    a.redrawnShare += part.w * part.h / float(app->renderer().width() * app->renderer().height());
                if (std::getenv("BENCH_TRACE"))
                    std::fprintf(stderr, "frame %d: %.2f ms, redrew %gx%g at %g,%g, %zu commands\n", a.frames,
                                 spent * 1e3, r.w, r.h, r.x, r.y, app->renderer().lastCommandCount());
            }
            if (!up) {
                Input::Queue({PointerEvent::Kind::Up, 0, at});
                up = true;
                continue;
            }
            StoryTeller* t = Teller();
            if (!t || TakesTap(t) || t->VariantsShowed()) {
                a.ok = TakesTap(t);
                return a;
            }
        }
        return a;
    }
};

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
BENCHMARK(BM_PhraseAdvance)->Unit(benchmark::kMillisecond)->Iterations(400);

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
BENCHMARK(BM_PhraseAdvanceStill)->Arg(0)->Arg(1)->ArgName("heroine")->Unit(benchmark::kMillisecond)->Iterations(200);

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
BENCHMARK(BM_StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
