#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Wiring.h"
#include "books/SceneReference.h"
#include "foundation/SimpleSingleton.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"

class BookInformation;
class LoadingPanel;
class Fader;

// Switches between the home scene, the chapter scenes and the wardrobe: chapters load behind
// the loading panel, home loads behind a fade to black, and the wardrobe is laid over the
// current scene (pausing the story beneath, or closing the menus over home) and taken away
// again. It lives for the whole run and hosts every routine here, so a routine that let a new
// scene in still finishes in it.
// Wiring (a root node; kept across scene loads): SetScenes(home, wardrobe), SetLoadingPanel,
// SetFader (else the run's fader is looked up).
class SceneManagement : public SimpleSingleton<SceneManagement>, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void SetScenes(SceneReference homeScene, SceneReference customizatonScene) {
        _homeScene = std::move(homeScene);
        _customizatonScene = std::move(customizatonScene);
    }
    void SetLoadingPanel(LoadingPanel* loadingPanel);
    void SetFader(Fader* fader);

    // Opens the book's current chapter behind the loading panel and closes the menus.
    void LoadCurrentBookChapter(BookInformation* book);
    // Back home after the chapter's story ended: the book moves on to its next chapter and the
    // home menu opens on the finished-chapter popup.
    void LoadHomeChapterFinished();
    // Back home without finishing; the chapter counter stays.
    void LoadHomeScene();
    // The wardrobe over the current scene, and away again.
    void LoadCustomizationAdditive();
    void UnloadCustomization();
    void DebugLoadScene(SceneReference targetScene);

    // The routines behind the operations above; run them on this component.
    platform::Routine LoadChapterSceneAsync(std::string targetScene, std::shared_ptr<platform::Texture> loadingSprite,
                                            std::shared_ptr<platform::Texture> bookLabelSprite, float labelYAnchor);
    // `transition` runs while the screen is black, before the new scene starts loading.
    platform::Routine LoadSceneAsync(SceneReference targetScene, std::function<void()> transition);
    platform::Routine LoadAdditiveScene(SceneReference targetScene);
    platform::Routine UnloadCurrentAdditive();

    BookInformation* CurrentBook() const { return _currentBook; }
    // The scene beneath the wardrobe and the wardrobe scene, while one is open (else null).
    platform::Scene* BufferedScene() const { return _bufferedScene; }
    platform::Scene* CurrentScene() const { return _currentScene; }

protected:
    void Awake() override;

private:
    Fader* ScreenFader() const;
    void OnSceneUnloaded(platform::Scene* scene);
    // Wakes the scene beneath the wardrobe: the menus over home, its story or its nodes.
    void RestoreBufferedScene();

    SceneReference _homeScene;
    SceneReference _customizatonScene;
    platform::Ref<LoadingPanel> _loadingPanel;
    platform::Ref<Fader> _fader;
    BookInformation* _currentBook = nullptr;
    bool _leftForHome = false;  // the home button let go of the book since its chapter was opened
    // Forgotten as soon as they unload, so no freed Scene is ever touched.
    platform::Scene* _bufferedScene = nullptr;
    platform::Scene* _currentScene = nullptr;
    platform::ScopedConnection _sceneUnloaded;
};
