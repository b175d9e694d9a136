/*
 * Plays a book or one chapter in a real engine with no window and returns what was chosen and what
 * the transcript recorded. The constructor sets up the screen and the ads service, which are
 * shared by the whole program; the destructor switches the services back to fakes. Play builds an
 * engine, adds autoplay and transcript components to the persistent scene, and steps frames until
 * autoplay reports an end or game time runs out.
 */
#include "tools/StoryRunner.h"

#include <sstream>

#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WallClock.h"
#include "platform/render/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/DesktopAdService.h"
#include "platform/services/Services.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "scenes/StoryAutoplay.h"
#include "scenes/StoryTranscript.h"

using namespace platform;

namespace {

// Input without a window: what autoplay queues is applied at the start of each frame.
class QueuedInput final : public IFrameHooks {
public:
    void PollInput() override { Input::ProcessFrame(); }
};

// Far more game time than any chapter of taps needs; a run past it is stuck.
constexpr double kMostSeconds = 4 * 3600;

}  // namespace

StoryRunner::StoryRunner(std::shared_ptr<GameContent> content) : content_(std::move(content)) {
    // The frame the chapter scene is laid out for; nothing is drawn in it.
    Screen::SetSize(720, 1280);
    DesktopAdConfig ads;
    ads.countdownSeconds = 0;
    ads.autoClose = true;
    ads.settleNotifications = true;
    Services::SetAds(std::make_shared<DesktopAdService>(ads));
}

StoryRunner::~StoryRunner() { Services::UseFakes(); }

StoryRunner::Run StoryRunner::Play(const BookInformation* book, const std::string& chapterScene,
                                   const std::vector<int>& choices) {
    Run run;
    // The store is emptied before the books load from it. The book objects live on in the shared
    // content, so without the reload they would carry progress over from the run before.
    PlayerPrefs::DeleteAll();
    Input::Reset();
    for (const auto& each : content_->books().Books()) each->LoadProgress();

    EngineConfig config;
    config.fixedStep = true;
    // At 0.25 seconds a frame, the limit of 14400 seconds allows about 57600 frames before a run
    // is given up as stuck.
    config.step = StepSeconds;
    Engine engine(config);
    engine.SetWallClock(std::make_shared<FakeWallClock>());
    QueuedInput input;
    engine.AddHooks(&input);
    // Sounds are started and stopped as in the game, with no output: clips only read their lengths.
    auto audio = std::make_unique<AudioSystem>(AudioMode::Headless);
    Services::Attach(engine);

    std::ostringstream transcript;
    SceneManager& scenes = engine.scenes();
    GameScenes::Register(scenes, content_);
    Node* node = scenes.persistentScene().CreateRoot("Autoplay");
    auto* lines = node->AddComponent<StoryTranscript>();
    lines->SetOutput(&transcript);
    lines->SetContent(content_);
    auto* autoplay = node->AddComponent<StoryAutoplay>();
    autoplay->SetTranscript(lines);
    autoplay->SetBook(book);
    // Records the option really taken, not the one asked for: with choices {1, 5} and three
    // options each time, run.choices becomes {1, 0}. StoryWalk picks by the same rule, so one list
    // of choices means the same in both.
    autoplay->SetChooser([&](int offered) {
        const size_t at = run.choices.size();
        int pick = at < choices.size() ? choices[at] : 0;
        if (pick < 0 || pick >= offered) pick = 0;
        run.choices.push_back(pick);
        run.options.push_back(offered);
        lines->Line({"picked", std::to_string(pick)});
        return pick;
    });
    bool finished = false;
    autoplay->SetFinished([&](bool home) {
        finished = true;
        run.cameHome = home;
    });
    if (!chapterScene.empty() && GameScenes::RegisterLaunch(scenes, content_, chapterScene))
        scenes.LoadScene(GameScenes::Launch);
    else
        scenes.LoadScene(std::string(SceneNames::Home));
    while (!finished && engine.time() < kMostSeconds) engine.Step();
    if (!finished) run.stuckAt = "the run did not end";
    else if (!run.cameHome) run.stuckAt = autoplay->StuckAt().empty() ? "the story got stuck" : autoplay->StuckAt();
    // The transcript stream is declared after the engine and so is destroyed before it; the
    // component must let go of it first, or a line written during shutdown could reach a dead
    // stream.
    lines->SetOutput(nullptr);
    engine.Quit();
    Services::Detach(engine);
    audio.reset();
    engine.RemoveHooks(&input);
    run.transcript = transcript.str();
    return run;
}
