#pragma once
// The real game in this process, set up as `velmora --headless` sets it up: the shipped
// content (or another content folder), the scenes the books name, a headless engine with the
// offscreen renderer. Shared by the benchmarks that measure the game's own screens.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Log.h"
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
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "StillStory.h"

namespace bench {

using namespace platform;

inline constexpr const char* Chapter = "Book_1_Chapter_1";

inline double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
inline double ThreadCpu() { return Now(CLOCK_THREAD_CPUTIME_ID); }
inline double Wall() { return Now(CLOCK_MONOTONIC); }

// One run of the game, headless, as the program builds it.
struct Game {
    platform::RuntimeContext context;  // first in, last out, as in the program
    std::shared_ptr<GameContent> content;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<PreferencesFlushHook> flushHook;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Application> app;

    // Seconds spent in each step of the start, for the breakdown.
    double contentSeconds = 0, savesSeconds = 0, platformSeconds = 0, firstFrameSeconds = 0;

    std::string chapter;

    explicit Game(bool intoChapter, std::filesystem::path root = ShippedContent(),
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

}  // namespace bench
