#include "scenes/HomeSceneBuilder.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "scenes/GameContent.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"
#include "stage/MainMenuMusicPlayer.h"
#include "stage/MusicPlayer.h"
#include "stage/SoundPlayer.h"

using namespace platform;

void HomeSceneBuilder::Build(Scene& scene, const std::shared_ptr<GameContent>& content) {
    PersistentLayer::Ensure(scene, content, true);

    Node* cameraNode = scene.CreateRoot("Main Camera");
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(6.4f);
    camera->SetBackgroundColor(UiKit::Night);

    Node* audio = scene.CreateRoot("Audio");
    Node* music = audio->CreateChild("Music");
    auto* first = music->AddComponent<AudioSource>();
    first->SetGroup(AudioGroup::Music);
    auto* second = music->AddComponent<AudioSource>();
    second->SetGroup(AudioGroup::Music);
    auto* player = music->AddComponent<MusicPlayer>();
    player->_activeSource = first;
    player->_bufferSource = second;
    Node* sounds = audio->CreateChild("Sounds");
    sounds->AddComponent<AudioSource>()->SetGroup(AudioGroup::Effects);
    sounds->AddComponent<SoundPlayer>();
    // After the players, so the list finds them when it wakes.
    Node* homeMusic = audio->CreateChild("HomeMusic");
    homeMusic->AddComponent<MainMenuMusicPlayer>()->_audioData = content->story().FindAudioData(MusicList);
}
