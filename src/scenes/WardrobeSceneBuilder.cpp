#include "scenes/WardrobeSceneBuilder.h"

#include "customization/SkinInitializer.h"
#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LocalizedText.h"
#include "scenes/CloseWardrobeButton.h"
#include "scenes/GameContent.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"

using namespace platform;

void WardrobeSceneBuilder::Build(Scene& scene, const std::shared_ptr<GameContent>& content) {
    PersistentLayer::Ensure(scene, content, false);

    Node* cameraNode = scene.CreateRoot("Wardrobe Camera");
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(6.4f);
    camera->SetBackgroundColor(UiKit::Night);

    Node* room = scene.CreateRoot("Wardrobe");
    Node* picture = room->CreateChild("Background");
    auto* sprite = picture->AddComponent<SpriteRenderer>();
    sprite->SetSortingOrder(-100);
    sprite->SetSprite(Texture::Load(Background));

    Node* heroine = room->CreateChild("Velmora");
    heroine->localPosition = {0, -6.4f, 0};
    auto* skeleton = heroine->AddComponent<SkeletonAnimation>();
    if (!skeleton->Initialize("Skeletons/Velmora.json"))
        Log::Error("Wardrobe: the heroine's skeleton could not be read");
    heroine->AddComponent<Velmora2::Castomization::SkinInitializer>(content->HeroineSkins());

    Node* canvasNode = scene.CreateRoot("WardrobeCanvas");
    canvasNode->AddComponent<Canvas>()->SetSortingOrder(20);
    Node* title = canvasNode->CreateChild("Title");
    UiKit::Band(*title, 0.1f, 0.03f, 0.9f, 0.1f);
    auto* label = title->AddComponent<LocalizedText>();
    label->SetFont(UiKit::BoldFont);
    label->SetFontSize(56);
    label->SetColor(UiKit::Gold);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetKey("SCN_WARDROBE_TITLE");

    Node* close = canvasNode->CreateChild("CloseButton");
    UiKit::Place(*close, {0.5f, 0.93f}, {360, 96});
    UiKit::AddPanel(*close, UiKit::Accent);
    close->AddComponent<Button>();
    Node* closeLabel = close->CreateChild("Label");
    UiKit::Stretch(*closeLabel, 8);
    auto* text = closeLabel->AddComponent<LocalizedText>();
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(34);
    text->SetColor(UiKit::Parchment);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetKey("SCN_WARDROBE_CLOSE");
    close->AddComponent<CloseWardrobeButton>();
}
