#include "books/SceneManagement.h"

#include <utility>

#include "content/BookInformation.h"
#include "books/IMenuLayer.h"
#include "books/IPausableStory.h"
#include "books/LoadingPanel.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/store/LaterFiles.h"
#include "stage/Fader.h"
#include "stage/MusicPlayer.h"

using platform::Log;
using platform::NextFrame;
using platform::Routine;
using platform::Scene;
using platform::WaitForSecondsRealtime;

namespace {
constexpr float kFadeDuration = ConstantKeys::GlobalKeys::SceneLoadFadingDuration;
// How long the music of the scene left for a chapter takes to fall silent.
constexpr float kMusicFadeOut = 0.5f;

platform::SceneManager& Scenes() { return platform::Engine::Current().scenes(); }

// Waits for the stage's pictures where they come after the start (the browser's later package),
// calling `render` with how much has arrived; false when they could not be fetched.
Routine UntilStageFiles(bool& ready, std::function<void(float)> render) {
    using platform::LaterFiles;
    ready = false;
    for (LaterFiles::State state = LaterFiles::Request(); state != LaterFiles::State::Ready; state = LaterFiles::Request()) {
        if (state == LaterFiles::State::Failed) {
            Log::Error("The stage's pictures could not be fetched");
            co_return;
        }
        if (render) render(LaterFiles::Progress());
        co_await NextFrame();
    }
    ready = true;
}

// The music of the scene being left starts fading; the player is returned, to be waited for.
platform::Ref<MusicPlayer> FadeOutMusic(float duration) {
    // Looked up quietly: a scene without music (a launch scene) is no fault.
    MusicPlayer* player = platform::FindObjectOfType<MusicPlayer>();
    if (player) player->FadeOutMusic(duration);
    return platform::Ref<MusicPlayer>(player);
}

// Until the music has faded, and never much longer than the fade, even with game time stopped.
Routine UntilMusicFaded(platform::Ref<MusicPlayer> player, float duration) {
    const double until = platform::Engine::Current().unscaledTime() + duration + 0.25;
    while (player.Exists() && player->IsFading() && platform::Engine::Current().unscaledTime() < until)
        co_await NextFrame();
}

platform::TweenHandle FadeIn(Fader* fader) {
    if (fader) return fader->FadeIn(kFadeDuration);
    return {};
}

void FadeOut(Fader* fader) {
    if (fader) fader->FadeOut(kFadeDuration);
}

IMenuLayer* Router() { return IMenuLayer::Instance(); }

// An empty name gives no picture, and the loading panel then hides that image.
std::shared_ptr<platform::Texture> LoadSprite(const std::string& name) {
    return name.empty() ? nullptr : platform::Texture::Load(name);
}
}  // namespace

void SceneManagement::Awake() {
    SimpleSingleton<SceneManagement>::Awake();
    _sceneUnloaded = Scenes().sceneUnloaded.Connect(this, &SceneManagement::OnSceneUnloaded);
}

// Drops the kept scene once it is unloaded, so the wardrobe routines, which test these members
// after each wait, don't use a scene that is gone.
void SceneManagement::OnSceneUnloaded(Scene* scene) {
    if (scene == _bufferedScene) _bufferedScene = nullptr;
    if (scene == _currentScene) _currentScene = nullptr;
}

void SceneManagement::SetLoadingPanel(LoadingPanel* loadingPanel) { _loadingPanel = loadingPanel; }

void SceneManagement::LoadCurrentBookChapter(BookInformation* book) {
    if (!book) {
        Log::Error("LoadCurrentBookChapter: no book given");
        return;
    }
    _currentBook = book;
    _leftForHome = false;
    StartCoroutine(LoadChapterSceneAsync(book->CurrentChapterScene(), LoadSprite(book->LoadingSprite()),
                                         LoadSprite(book->BookLabelSprite()), book->LabelYAnchor()));
    if (IMenuLayer* router = Router()) router->CloseAllMenus();
}

Routine SceneManagement::LoadChapterSceneAsync(std::string targetScene, std::shared_ptr<platform::Texture> loadingSprite,
                                               std::shared_ptr<platform::Texture> bookLabelSprite, float labelYAnchor) {
    // The panel covers the whole screen at once: what the scene left showed (its background,
    // its cast) is not seen again before it goes, so its pixels go before the panel's are read.
    platform::Texture::ReleaseCachedPixels();
    if (LoadingPanel* panel = _loadingPanel.get())
        panel->Open(std::move(loadingSprite), std::move(bookLabelSprite), labelYAnchor);
    else
        Log::Error("SceneManagement has no loading panel wired");
    auto render = [this](float progress) {
        if (LoadingPanel* panel = _loadingPanel.get()) panel->ProcessRender(progress);
    };
    platform::Ref<MusicPlayer> music = FadeOutMusic(kMusicFadeOut);

    // The bar's first part is the pictures' download, where there is one.
    bool stageReady = false;
    co_await UntilStageFiles(stageReady, [&render](float arrived) { render(0.5f * arrived); });
    if (!stageReady) {
        FadeOut(ScreenFader());
        if (LoadingPanel* panel = _loadingPanel.get()) panel->Close();
        if (IMenuLayer* router = Router()) router->OpenHome();
        co_return;
    }

    platform::AsyncOperationPtr operation = Scenes().LoadSceneAsync(targetScene);
    operation->SetAllowSceneActivation(false);
    co_await WaitForSecondsRealtime(0.2f);
    while (operation->progress() < 0.9f) {
        render(operation->progress());
        co_await NextFrame();
    }
    // The scene left goes with its music: only once that is silent.
    co_await UntilMusicFaded(music, kMusicFadeOut);
    operation->SetAllowSceneActivation(true);
    while (operation->progress() < 0.99f) {
        render(operation->progress());
        co_await NextFrame();
    }
    co_await WaitForSecondsRealtime(0.3f);

    FadeOut(ScreenFader());
    if (LoadingPanel* panel = _loadingPanel.get()) panel->Close();
    if (!operation->scene()) {
        // The menus were closed for the chapter; without it the player would face an empty home.
        Log::Error("Chapter scene '" + targetScene + "' could not be loaded; back to the home menu");
        if (IMenuLayer* router = Router()) router->OpenHome();
    }
}

Routine SceneManagement::LoadSceneAsync(SceneReference targetScene, std::function<void()> transition) {
    // The music falls silent with the picture turning black.
    platform::Ref<MusicPlayer> music = FadeOutMusic(kFadeDuration);
    co_await FadeIn(ScreenFader());
    co_await UntilMusicFaded(music, kFadeDuration);
    if (transition) transition();
    platform::AsyncOperationPtr operation = Scenes().LoadSceneAsync(targetScene.SceneName);
    operation->SetAllowSceneActivation(false);
    while (operation->progress() < 0.9f) co_await NextFrame();
    operation->SetAllowSceneActivation(true);
    FadeOut(ScreenFader());
}

void SceneManagement::LoadHomeChapterFinished() {
    // One reward per reading: ending a finished book's last chapter again pays nothing, and
    // neither does an ending that comes after the home button let go of the book (its chapter
    // does not advance, so the same reading would pay again).
    const bool earned = _currentBook ? _currentBook->UpdateChapterLevel() : !_leftForHome;
    if (!earned)
        Log::Info(_currentBook ? "The book was already finished; this ending earns no reward"
                               : "The chapter was left for home; this ending earns no reward");
    const int reward = earned ? ConstantKeys::GlobalKeys::ChapterReward : 0;
    StartCoroutine(LoadSceneAsync(_homeScene, [reward] {
        if (IMenuLayer* router = Router()) router->OpenFinishedChapter(reward);
    }));
}

void SceneManagement::LoadHomeScene() {
    _currentBook = nullptr;
    _leftForHome = true;
    Log::Info("testLoadHome");
    StartCoroutine(LoadSceneAsync(_homeScene, [] {
        if (IMenuLayer* router = Router()) router->OpenHome();
    }));
}

void SceneManagement::DebugLoadScene(SceneReference targetScene) {
    StartCoroutine(LoadSceneAsync(std::move(targetScene), nullptr));
}

void SceneManagement::LoadCustomizationAdditive() { StartCoroutine(LoadAdditiveScene(_customizatonScene)); }

void SceneManagement::UnloadCustomization() { StartCoroutine(UnloadCurrentAdditive()); }

Routine SceneManagement::LoadAdditiveScene(SceneReference targetScene) {
    co_await FadeIn(ScreenFader());
    // The wardrobe shows her: her pictures may still be on their way.
    bool stageReady = false;
    co_await UntilStageFiles(stageReady, nullptr);
    if (!stageReady) {
        FadeOut(ScreenFader());
        co_return;
    }

    _bufferedScene = Scenes().GetActiveScene();
    if (_bufferedScene) {
        if (_homeScene.Matches(_bufferedScene)) {
            Log::Info("home scene");
            if (IMenuLayer* router = Router()) router->CloseAllMenus();
        }
        for (platform::Node* root : _bufferedScene->GetRootNodes()) {
            if (auto* story = root->GetComponent<IPausableStory>())
                story->Pause();
            else
                root->SetActive(false);
        }
    }

    platform::AsyncOperationPtr operation = Scenes().LoadSceneAsync(targetScene.SceneName, platform::LoadSceneMode::Additive);
    _currentScene = operation->scene();
    while (_currentScene && !_currentScene->isLoaded()) co_await NextFrame();

    FadeOut(ScreenFader());
    if (!_currentScene) {
        Log::Error("Wardrobe scene '" + targetScene.SceneName + "' could not be loaded; staying on the scene beneath");
        RestoreBufferedScene();
        co_return;
    }
    Scenes().SetActiveScene(_currentScene);
}

Routine SceneManagement::UnloadCurrentAdditive() {
    co_await FadeIn(ScreenFader());
    if (_currentScene) {
        platform::AsyncOperationPtr operation = Scenes().UnloadSceneAsync(_currentScene);
        co_await operation;
    } else {
        Log::Warning("UnloadCustomization: no wardrobe scene is open");
    }
    RestoreBufferedScene();
    FadeOut(ScreenFader());
    if (_bufferedScene) Scenes().SetActiveScene(_bufferedScene);
}

// Shared by the normal close and the failed wardrobe load. It leaves _bufferedScene set, which
// UnloadCurrentAdditive relies on to make that scene active afterwards.
void SceneManagement::RestoreBufferedScene() {
    if (!_bufferedScene) {
        Log::Warning("The scene beneath the wardrobe is no longer loaded");
        return;
    }
    if (_homeScene.Matches(_bufferedScene)) {
        Log::Info("home scene");
        if (IMenuLayer* router = Router()) router->OpenHome();
    }
    for (platform::Node* root : _bufferedScene->GetRootNodes()) {
        if (auto* story = root->GetComponent<IPausableStory>())
            story->Unpause();
        else
            root->SetActive(true);
    }
}

void SceneManagement::CheckWiring(WiringReport& report) const {
    report.Need(*this, _loadingPanel.Exists(), "loading panel");
    report.Need(*this, _fader.Exists(), "fader");
}

void SceneManagement::SetFader(Fader* fader) { _fader = fader; }

Fader* SceneManagement::ScreenFader() const { return _fader.Exists() ? _fader.get() : Fader::Instance(); }
