/*
 * Gives the scene manager one builder function per scene name, to be run when that scene is built.
 * Each puts its scene together and then has Wiring::Check look it over. A chapter's builder gets
 * just the name and `content`, since the entry's own chapter pointer is null after
 * GameContent::Open.
 */
#include "scenes/GameScenes.h"

#include <string>

#include "foundation/Wiring.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "scenes/ChapterLauncher.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/GameContent.h"
#include "scenes/HomeSceneBuilder.h"
#include "scenes/SceneNames.h"
#include "scenes/WardrobeSceneBuilder.h"

void GameScenes::Register(platform::SceneManager& scenes, std::shared_ptr<GameContent> content) {
    // Each scene is checked for wiring slips as soon as it is built, before anything runs in it.
    scenes.Register(std::string(SceneNames::Home), std::string(SceneNames::HomePath), [content](platform::Scene& scene) {
        HomeSceneBuilder::Build(scene, content);
        Wiring::Check(scene);
    });
    scenes.Register(std::string(SceneNames::Customization), std::string(SceneNames::CustomizationPath),
                    [content](platform::Scene& scene) {
                        WardrobeSceneBuilder::Build(scene, content);
                        Wiring::Check(scene);
                    });
    for (const GameContent::ChapterEntry& chapter : content->Chapters()) {
        // Two books may share a chapter scene; it is built once, from the same story.
        if (scenes.IsRegistered(chapter.scene)) continue;
        // The closure owns its copy of the name and a share of `content`, as both are needed after
        // this loop has ended.
        const std::string name = chapter.scene;
        scenes.Register(name, SceneNames::ChapterPath(name),
                        [content, name](platform::Scene& scene) {
                            ChapterSceneBuilder::Build(scene, content, name);
                            Wiring::Check(scene);
                        });
    }
}

bool GameScenes::RegisterLaunch(platform::SceneManager& scenes, std::shared_ptr<GameContent> content,
                                const std::string& chapterScene) {
    // For a scene two books share, the first book in the catalogue is launched. An unknown scene
    // registers nothing.
    const GameContent::ChapterEntry* entry = content->FindChapter(chapterScene);
    if (!entry) return false;
    BookInformation* book = entry->book;
    const int number = entry->number;
    // The closure must hold `content`, because `book` is a bare pointer into its catalogue. The
    // launcher gets its book and number before the wiring check looks at the scene.
    scenes.Register(Launch, "Scenes/Launch", [content, book, number](platform::Scene& scene) {
        PersistentLayer::Ensure(scene, content, false);
        platform::Node* camera = scene.CreateRoot("Main Camera");
        camera->AddComponent<platform::Camera>()->SetBackgroundColor(UiKit::Night);
        platform::Node* launcher = scene.CreateRoot("ChapterLauncher");
        launcher->AddComponent<ChapterLauncher>()->SetChapter(book, number);
        Wiring::Check(scene);
    });
    return true;
}
