#include "scenes/ChapterSceneBuilder.h"

#include <algorithm>
#include <filesystem>

#include "books/BookInformation.h"
#include "books/ProgressSaver.h"
#include "customization/SkinInitializer.h"
#include "foundation/ConstantKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/store/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/GameContent.h"
#include "scenes/OpenWardrobeButton.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"
#include "stage/BackgroundViewer.h"
#include "stage/CameraZoomer.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"
#include "stage/CustomizationTutorialViewer.h"
#include "stage/EmotionViewer.h"
#include "stage/MusicPlayer.h"
#include "stage/ReflectedLightViewer.h"
#include "stage/SkinToggler.h"
#include "stage/SoundPlayer.h"
#include "stage/SpineEffectViewer.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/StoryChapter.h"
#include "story/StoryPartToggler.h"
#include "story/StoryTeller.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "story/VariantViewer.h"
#include "ui/HomeButton.h"

using namespace platform;
using Characters = ConstantKeys::Characters;

namespace {

// The demo's pictures are 720x1280 at 100 pixels a unit: a camera of size 6.4 shows one edge
// to edge.
constexpr float CameraSize = 6.4f;
constexpr float StageFloor = -6.4f;
constexpr float OffStageX = 7.6f;  // just beyond the half-width of the widest portrait screen
constexpr int StoryCanvasOrder = 10;
constexpr int TutorialOrder = 500;

constexpr Color SpeechPaper{0.99f, 0.96f, 0.90f, 0.97f};
constexpr Color ThoughtPaper{0.87f, 0.84f, 0.95f, 0.95f};
constexpr Color NarratorPaper{0.12f, 0.08f, 0.17f, 0.88f};

void BuildCamera(Scene& scene) {
    Node* node = scene.CreateRoot("Main Camera");
    auto* camera = node->AddComponent<Camera>();
    camera->SetOrthographicSize(CameraSize);
    camera->SetBackgroundColor(UiKit::Night);
    node->AddComponent<CameraZoomer>();
}

struct Stage {
    BackgroundViewer* background = nullptr;
    SpineEffectViewer* effects = nullptr;
    CharacterViewer* characters = nullptr;
    EmotionViewer* emotions = nullptr;
    SkinToggler* skins = nullptr;
};

// Characters are whatever skeletons are shipped under "Skeletons/" with a character's name.
std::vector<Characters> ShippedCast() {
    std::vector<Characters> cast;
    for (const std::string& file : Resources::List("Skeletons", ".json")) {
        const std::string stem = std::filesystem::path(file).stem().string();
        Characters who{};
        if (ConstantKeys::TryParse(stem, who) && who != Characters::None) cast.push_back(who);
    }
    // The heroine first: she is the stage's current character until a unit names another.
    std::stable_partition(cast.begin(), cast.end(), [](Characters c) { return c == Characters::Velmora; });
    return cast;
}

Stage BuildStage(Scene& scene, const GameContent& content) {
    Stage stage;
    Node* root = scene.CreateRoot("Stage");

    Node* background = root->CreateChild("Background");
    background->AddComponent<SpriteRenderer>()->SetSortingOrder(-100);
    stage.background = background->AddComponent<BackgroundViewer>();

    Node* effects = root->CreateChild("Effects");
    stage.effects = effects->AddComponent<SpineEffectViewer>();
    stage.effects->SetBackgroundViewer(stage.background);

    Node* castNode = root->CreateChild("Characters");
    std::vector<CharacterMover*> movers;
    Velmora2::Castomization::SkinInitializer* heroine = nullptr;
    for (Characters who : ShippedCast()) {
        const std::string name(ConstantKeys::NameOf(who));
        Node* character = castNode->CreateChild(name);
        auto* skeleton = character->AddComponent<SkeletonAnimation>();
        skeleton->SetSortingOrder(0);
        if (!skeleton->Initialize("Skeletons/" + name + ".json"))
            Log::Error("Chapter stage: the skeleton of " + name + " could not be read");
        // The heroine comes in from the left, everyone else from the right.
        const float side = who == Characters::Velmora ? -1.0f : 1.0f;
        Node* onStage = castNode->CreateChild(name + " Start");
        onStage->localPosition = {0, StageFloor, 0};
        Node* offStage = castNode->CreateChild(name + " Finish");
        offStage->localPosition = {side * OffStageX, StageFloor, 0};
        character->localPosition = offStage->localPosition;
        movers.push_back(character->AddComponent<CharacterMover>(onStage, offStage));
        if (who == Characters::Velmora)
            heroine = character->AddComponent<Velmora2::Castomization::SkinInitializer>(content.HeroineSkins());
    }
    stage.characters = castNode->AddComponent<CharacterViewer>(movers);
    stage.emotions = castNode->AddComponent<EmotionViewer>(stage.characters);
    castNode->AddComponent<ReflectedLightViewer>();
    stage.skins = castNode->AddComponent<SkinToggler>(heroine);
    if (!heroine) Log::Error("Chapter stage: no skeleton of the heroine is shipped; outfits are not shown");
    return stage;
}

}  // namespace

Node* ChapterSceneBuilder::BuildAudio(Scene& scene) {
    Node* root = scene.CreateRoot("Audio");
    Node* music = root->CreateChild("Music");
    auto* first = music->AddComponent<AudioSource>();
    first->SetGroup(AudioGroup::Music);
    auto* second = music->AddComponent<AudioSource>();
    second->SetGroup(AudioGroup::Music);
    auto* player = music->AddComponent<MusicPlayer>();
    player->_activeSource = first;
    player->_bufferSource = second;

    Node* sounds = root->CreateChild("Sounds");
    sounds->AddComponent<AudioSource>()->SetGroup(AudioGroup::Effects);
    sounds->AddComponent<SoundPlayer>();
    return root;
}

namespace {

// A bubble across the bottom of the screen: its paper, an optional name plate above its
// top-left corner and the phrase text.
Bubble* BuildBubble(Node& canvas, std::string name, Color paper, Color ink, bool namePlate, float top,
                    float bottom) {
    Node* node = canvas.CreateChild(std::move(name));
    UiKit::Band(*node, 0.04f, top, 0.96f, bottom);
    // Taps on a bubble still advance the story.
    UiKit::AddPanel(*node, paper)->SetRaycastTarget(false);
    auto* bubble = node->AddComponent<Bubble>();
    bubble->_phrase = UiKit::AddLabel(*node, "Phrase", "", 34, ink, 36, TextAnchor::MiddleLeft);
    if (namePlate) {
        Node* plate = node->CreateChild("NamePlate");
        RectLayout& r = plate->rect();
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 1};
        r.anchoredPosition = {28, 18};
        r.sizeDelta = {300, 64};
        UiKit::AddPanel(*plate, UiKit::Accent)->SetRaycastTarget(false);
        bubble->_name = UiKit::AddLabel(*plate, "Name", "", 32, UiKit::Parchment, 6, TextAnchor::MiddleCenter, true);
    }
    node->SetActive(false);
    return bubble;
}

// The free choice: a parchment card with the choice's text.
void BuildChoiceButton(Node& node) {
    node.rect().sizeDelta = {600, 104};
    UiKit::AddPanel(node, SpeechPaper);
    node.AddComponent<Button>();
    Node* edge = node.CreateChild("Edge");
    RectLayout& e = edge->rect();
    e.anchorMin = {0, 0};
    e.anchorMax = {0, 1};
    e.pivot = {0, 0.5f};
    e.anchoredPosition = {0, 0};
    e.sizeDelta = {12, 0};
    UiKit::AddPanel(*edge, UiKit::Accent)->SetRaycastTarget(false);
    UiKit::AddLabel(node, "Text", "", 32, UiKit::Ink, 18, TextAnchor::MiddleCenter);
    node.AddComponent<VariantButton>();
}

void BuildStoryCanvas(Scene& scene) {
    Node* root = scene.CreateRoot("StoryCanvas");
    root->AddComponent<Canvas>()->SetSortingOrder(StoryCanvasOrder);
    ChapterSceneBuilder::BuildBubbles(*root);

    Node* choices = root->CreateChild("Choices");
    UiKit::Band(*choices, 0.08f, 0.40f, 0.92f, 0.90f);
    auto* layout = choices->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(24);
    layout->SetChildAlignment(TextAnchor::UpperCenter);
    layout->SetControlChildWidth(true);
    auto* viewer = root->AddComponent<VariantViewer>();
    viewer->SetSpawnParent(choices);
    viewer->SetVariantButtonTemplate(&BuildChoiceButton);

    // Corner buttons: home at the top left, the wardrobe at the top right.
    Node* home = root->CreateChild("HomeButton");
    RectLayout& h = home->rect();
    h.anchorMin = h.anchorMax = {0, 0};
    h.pivot = {0, 0};
    h.anchoredPosition = {24, 24};
    h.sizeDelta = {96, 96};
    UiKit::AddPanel(*home, UiKit::Panel);
    home->AddComponent<Button>();
    UiKit::AddLabel(*home, "Icon", "\u2302", 52, UiKit::Parchment);
    home->AddComponent<Velmora2::UI::HomeButton>();

    Node* wardrobe = root->CreateChild("WardrobeButton");
    RectLayout& w = wardrobe->rect();
    w.anchorMin = w.anchorMax = {1, 0};
    w.pivot = {1, 0};
    w.anchoredPosition = {-24, 24};
    w.sizeDelta = {96, 96};
    UiKit::AddPanel(*wardrobe, UiKit::Accent);
    wardrobe->AddComponent<Button>();
    UiKit::AddLabel(*wardrobe, "Icon", "\u2727", 52, UiKit::Parchment);
    wardrobe->AddComponent<OpenWardrobeButton>();
}

void BuildStory(Scene& scene, const GameContent::ChapterEntry& chapter, const Stage& stage) {
    Node* root = scene.CreateRoot("Story");
    root->SetActive(false);
    auto* indexer = root->AddComponent<StoryUnitIndexer>();
    auto* reader = root->AddComponent<UnitReader>();
    reader->SetIndexer(indexer);
    auto* viewer = root->AddComponent<UnitViewHandler>();
    viewer->SetCharacterViewer(stage.characters);
    viewer->SetBackgroundViewer(stage.background);
    viewer->SetEmotionViewer(stage.emotions);
    viewer->SetReader(reader);
    viewer->SetSpineEffectViewer(stage.effects);
    viewer->SetSkinToggler(stage.skins);
    auto* teller = root->AddComponent<StoryTeller>();
    teller->SetReader(reader);
    teller->SetViewer(viewer);
    auto* toggler = root->AddComponent<StoryPartToggler>();
    toggler->SetStoryParts(chapter.chapter->StoryParts());
    toggler->SetTeller(teller);
    root->AddComponent<ProgressSaver>(chapter.book->ProgressData());

    Node* tutorialHolder = scene.CreateRoot("Tutorial");
    // The overlay is made where new nodes go; it belongs to this chapter, so it moves here.
    Canvas* tutorial = CustomizationTutorialViewer::BuildTutorialCanvas(TutorialOrder);
    tutorial->node().SetParent(tutorialHolder);
    root->AddComponent<CustomizationTutorialViewer>()->SetTutorialCanvas(tutorial);
    root->SetActive(true);
}

}  // namespace

PhraseViewer* ChapterSceneBuilder::BuildBubbles(Node& canvas) {
    Node* node = canvas.CreateChild("Bubbles");
    UiKit::Stretch(*node);
    auto* viewer = node->AddComponent<PhraseViewer>();
    viewer->_speech = BuildBubble(*node, "Speech", SpeechPaper, UiKit::Ink, true, 0.74f, 0.94f);
    viewer->_thought = BuildBubble(*node, "Thought", ThoughtPaper, UiKit::Ink, true, 0.74f, 0.94f);
    viewer->_author = BuildBubble(*node, "Author", NarratorPaper, UiKit::Parchment, false, 0.74f, 0.94f);
    viewer->_variant = BuildBubble(*node, "Variant", {0, 0, 0, 0.0f}, UiKit::Parchment, false, 0.40f, 0.90f);
    viewer->_pushUp = BuildBubble(*node, "PushUp", NarratorPaper, UiKit::Parchment, false, 0.26f, 0.36f);
    viewer->_pushUp->_phrase->SetAlignment(TextAnchor::MiddleCenter);
    viewer->_button = BuildBubble(*node, "Button", SpeechPaper, UiKit::Ink, false, 0.80f, 0.90f);
    viewer->_other = BuildBubble(*node, "Other", NarratorPaper, UiKit::Parchment, true, 0.74f, 0.94f);
    return viewer;
}

void ChapterSceneBuilder::Build(Scene& scene, const std::shared_ptr<GameContent>& content,
                                const std::string& sceneName) {
    PersistentLayer::Ensure(scene, content, false);
    const GameContent::ChapterEntry* chapter = content->FindChapter(sceneName);
    if (!chapter) {
        Log::Error("No chapter \"" + sceneName + "\" in the books; its scene stays empty");
        return;
    }
    BuildCamera(scene);
    Stage stage = BuildStage(scene, *content);
    BuildAudio(scene);
    BuildStoryCanvas(scene);
    BuildStory(scene, *chapter, stage);
}
