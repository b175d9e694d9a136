/*
 * Builds the whole wardrobe scene in code: sound if none exists, the camera, the heroine with her
 * skeleton, and a canvas with the shop, the close button and the preview controls. The heroine's
 * SkinChanger is the shared centre, handed to both the shop and the close button. Keys, tabs and
 * panels are collected in one loop and matched by position, so their order must stay the same. The
 * heroine and the canvas stay inactive while their components are added and wired, and are
 * switched on at the very end.
 */
#include "scenes/WardrobeSceneBuilder.h"

#include <string>
#include <vector>

#include "content/SkinDataBase.h"
#include "customization/SkinChanger.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "scenes/GameContent.h"
#include "scenes/MenuClips.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"
#include "stage/CameraZoomer.h"
#include "stage/SoundPlayer.h"
#include "ui/IngameMenu.h"
#include "ui/SkinShop.h"

using namespace platform;
using namespace Velmora2::Castomization;
using Velmora2::UI::CloseCustomizationButton;
using Velmora2::UI::PurchuaseSkinButton;

namespace {

LocalizedText* AddLocalized(Node& node, std::string_view key, int fontSize, Color color) {
    auto* text = node.AddComponent<LocalizedText>();
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetKey(key);
    // These labels lie on buttons, so they must not take the press meant for the button below.
    text->SetRaycastTarget(false);
    return text;
}

// A tile: the preview on a parchment square, or the skin's name on it; placed by its index.
SkinPresenter* BuildTile(Node& container) {
    constexpr float kSize = 150, kGap = 24;
    // Read before the child is created, so the first tile gets 0. With a step of 150 + 24 the left
    // edges fall at 0, 174 and 348. This relies on the container holding nothing but tiles.
    const int index = container.childCount();
    Node* node = container.CreateChild("Skin_" + std::to_string(index));
    UiKit::Pin(*node, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {static_cast<float>(index) * (kSize + kGap), 0}, {kSize, kSize});
    UiKit::AddPanel(*node, UiKit::Parchment);
    Node* iconNode = node->CreateChild("Icon");
    UiKit::Stretch(*iconNode, 8);
    Image* icon = UiKit::AddPanel(*iconNode, UiKit::Panel);
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    Text* name = UiKit::AddLabel(*node, "Name", "", 24, UiKit::Parchment, 10);
    name->SetRaycastTarget(false);
    node->AddComponent<Button>();
    auto* tile = node->AddComponent<SkinPresenter>();
    tile->Wire(icon, name);
    return tile;
}

}  // namespace

void WardrobeSceneBuilder::Build(Scene& scene, const std::shared_ptr<GameContent>& content) {
    PersistentLayer::Ensure(scene, content, false);
    // May be null; the SkinChanger below then gets no default preset.
    const SkinDataBase* skins = content->HeroineSkins();
    // Over a chapter its effects play the buy sound; opened alone the wardrobe brings its own.
    if (!platform::FindObjectOfType<SoundPlayer>()) {
        Node* sounds = scene.CreateRoot("Sounds");
        sounds->AddComponent<AudioSource>()->SetGroup(AudioGroup::Effects);
        sounds->AddComponent<SoundPlayer>();
    }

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
    // Inactive until everything is wired, so her components do not wake while the skeleton is
    // unread or the changer is missing.
    heroine->SetActive(false);
    // Pairs with the camera's orthographic size of 6.4, which is half the height of the view, so
    // her origin stands on the bottom edge. Change the two together.
    heroine->localPosition = {0, -6.4f, 0};
    auto* skeleton = heroine->AddComponent<SkeletonAnimation>();
    skeleton->SetIdleRate(true);
    // A failed read is logged and the build goes on, so the wardrobe still opens and can be
    // closed.
    if (!skeleton->Initialize("Skeletons/Velmora.json"))
        Log::Error("Wardrobe: the heroine's skeleton could not be read");
    auto* changer = heroine->AddComponent<SkinChanger>(skins, skeleton, skins ? skins->DefaultSkinPreset() : nullptr);

    cameraNode->AddComponent<CameraZoomer>();

    Node* canvasRoot = scene.CreateRoot("WardrobeCanvas");
    // Kept inactive for the same reason as the heroine: the buttons, shop and preview below are
    // added first and wired afterwards.
    canvasRoot->SetActive(false);
    canvasRoot->AddComponent<Canvas>()->SetSortingOrder(20);
    // What the preview hides.
    Node* canvasNode = canvasRoot->CreateChild(ControlsNode);
    UiKit::Stretch(*canvasNode);
    Node* title = canvasNode->CreateChild("Title");
    UiKit::Band(*title, 0.18f, 0.03f, 0.82f, 0.1f);
    AddLocalized(*title, "SCN_WARDROBE_TITLE", 56, UiKit::Gold);

    // The buy button, over the tabs, shown while a priced skin is tried on.
    Node* buyNode = canvasNode->CreateChild(BuyButton);
    UiKit::Place(*buyNode, {0.5f, 0.61f}, {320, 88});
    UiKit::AddPanel(*buyNode, UiKit::Gold);
    buyNode->AddComponent<Button>();
    Node* buyLabel = buyNode->CreateChild("Label");
    UiKit::Band(*buyLabel, 0.04f, 0, 0.62f, 1);
    AddLocalized(*buyLabel, "SCN_WARDROBE_BUY", 32, UiKit::Ink);
    Text* price = UiKit::AddLabel(*buyNode, "Price", "", 34, UiKit::Ink, 0, TextAnchor::MiddleCenter, true);
    // Replaces the full stretch that AddLabel gave the price. The label ends and the price begins
    // at 0.62, so the two share the 320 wide button without overlapping.
    UiKit::Band(price->node(), 0.62f, 0, 0.96f, 1);
    price->SetRaycastTarget(false);
    auto* buy = buyNode->AddComponent<PurchuaseSkinButton>();
    buy->Wire(MenuClips::Load(MenuClips::Buy), price);
    buyNode->SetActive(false);

    // One tab and one panel of tiles per category.
    struct Category {
        const char* key;
        const char* label;
    };
    // The row order fixes the position of each tab and its panel. Tab centres lie at 0.18, 0.50
    // and 0.82 of the width; a fourth row would land at 1.14, outside the screen, so adding one
    // means changing the spacing too.
    static constexpr Category kCategories[] = {
        {"dress", "SCN_WARDROBE_DRESS"}, {"hair", "SCN_WARDROBE_HAIR"}, {"necklace", "SCN_WARDROBE_NECKLACE"}};
    std::vector<std::string> keys;
    std::vector<TabButton*> tabs;
    std::vector<SkinPanel*> panels;
    Node* shopNode = canvasNode->CreateChild("SkinShop");
    UiKit::Stretch(*shopNode);
    for (size_t i = 0; i < std::size(kCategories); ++i) {
        const Category& c = kCategories[i];
        keys.emplace_back(c.key);
        Node* tabNode = shopNode->CreateChild(std::string("Tab_") + c.key);
        // Apart enough for the selected tab's larger scale.
        UiKit::Place(*tabNode, {0.18f + 0.32f * static_cast<float>(i), 0.68f}, {180, 56});
        Image* tabImage = UiKit::AddPanel(*tabNode, UiKit::Accent);
        auto* tabButton = tabNode->AddComponent<Button>();
        Node* tabLabel = tabNode->CreateChild("Label");
        UiKit::Stretch(*tabLabel, 4);
        AddLocalized(*tabLabel, c.label, 24, UiKit::Parchment);
        // Drawn low so she stays in view; a finger's press still reaches it.
        UiKit::ReachAtLeast(*tabNode, {180, 56});
        auto* tab = tabNode->AddComponent<TabButton>();
        tab->Wire(tabButton, tabImage, nullptr, nullptr);
        tabs.push_back(tab);

        Node* panelNode = shopNode->CreateChild(std::string("Panel_") + c.key);
        // Sits between the row of tabs centred at 0.68 and the close button centred at 0.93,
        // leaving room for both.
        UiKit::Band(*panelNode, 0.04f, 0.72f, 0.96f, 0.86f);
        UiKit::AddPanel(*panelNode, UiKit::Panel);
        Node* container = panelNode->CreateChild("Tiles");
        UiKit::Inset(*container, 24, 0, 24, 0);
        auto* panel = panelNode->AddComponent<SkinPanel>();
        // The function itself is handed over, so the panel makes its own tiles in `container`, and
        // BuildTile places each by the number already there.
        panel->Wire(BuildTile, container);
        panels.push_back(panel);
    }
    // Must come after the loop, when the lists are full. The switcher gets the same panels in the
    // same order as its tabs.
    shopNode->AddComponent<SkinShop>()->Wire(keys, skins, changer, panels, buy);
    shopNode->AddComponent<PanelSwitcher>()->Wire(tabs, panels);

    Node* close = canvasNode->CreateChild("CloseButton");
    UiKit::Place(*close, {0.5f, 0.93f}, {420, 96});
    UiKit::AddPanel(*close, UiKit::Accent);
    close->AddComponent<Button>();
    Node* closeLabel = close->CreateChild("Label");
    UiKit::Stretch(*closeLabel, 8);
    AddLocalized(*closeLabel, "SCN_WARDROBE_CLOSE", 34, UiKit::Parchment);
    close->AddComponent<CloseCustomizationButton>()->SetSkinChanger(changer);

    // The preview: the eye in the top-right corner hides the controls and zooms in; there the
    // back arrow and the share button show instead.
    auto corner = &UiKit::AddGlyphButton;
    // These three are children of the canvas root, not of the controls node, so hiding the
    // controls leaves them alone. Preview and back share one place, since only one of them shows
    // at a time. Share starts at 136, which is 16 below their lower edge at 24 + 96 = 120.
    Button* previewButton = corner(*canvasRoot, PreviewButton, 24, UiKit::Panel, "\u25C9");
    Button* backButton = corner(*canvasRoot, "PreviewBackButton", 24, UiKit::Panel, "\u2190");
    Button* share = corner(*canvasRoot, "PreviewShareButton", 136, UiKit::Accent, "\u2197");
    share->node().AddComponent<Velmora2::UI::ShareButton>()->SetTempHidedUIs(
        {backButton->node().AddComponent<CanvasGroup>(), share->node().AddComponent<CanvasGroup>()});
    // The zoomer was added to the camera node above; if that line went, this lookup would find
    // nothing.
    canvasRoot->AddComponent<PreviewMode>()->Wire(previewButton, backButton, cameraNode->GetComponent<CameraZoomer>(),
                                                  &share->node(), canvasNode);

    // The heroine goes first, so the changer is awake before the shop and close button that hold
    // it.
    heroine->SetActive(true);
    canvasRoot->SetActive(true);
}
