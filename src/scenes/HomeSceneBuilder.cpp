/*
 * Assembles the home scene in a fixed order: persistent layer, camera, audio players, then the
 * home music, which is looked up in the content by its list name.
 */
#include "scenes/HomeSceneBuilder.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/GameContent.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"
#include "stage/MainMenuMusicPlayer.h"

using namespace platform;

void HomeSceneBuilder::Build(Scene& scene, const std::shared_ptr<GameContent>& content) {
    // True asks for the layer with its menus, where the bare launch scene passes false.
    PersistentLayer::Ensure(scene, content, true);

    Node* cameraNode = scene.CreateRoot("Main Camera");
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(6.4f);
    camera->SetBackgroundColor(UiKit::Night);

    Node* audio = ChapterSceneBuilder::BuildAudio(scene);
    // After the players, so the list finds them when it wakes.
    Node* homeMusic = audio->CreateChild("HomeMusic");
    homeMusic->AddComponent<MainMenuMusicPlayer>()->_audioData = content->story().FindAudioData(MusicList);
}
