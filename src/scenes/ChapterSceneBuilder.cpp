#include "scenes/ChapterSceneBuilder.h"

#include <algorithm>
#include <filesystem>

#include "content/BookInformation.h"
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
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextHeightFitter.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/GameContent.h"
#include "scenes/MenuScreens.h"
#include "scenes/PersistentLayer.h"
#include "scenes/UiKit.h"
#include "stage/BackgroundViewer.h"
#include "stage/CameraZoomer.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"
#include "story/CustomizationTutorialViewer.h"
#include "stage/EmotionViewer.h"
#include "stage/MusicPlayer.h"
#include "stage/ReflectedLightViewer.h"
#include "stage/SkinToggler.h"
#include "stage/SoundPlayer.h"
#include "stage/SpineEffectViewer.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "content/StoryChapter.h"
#include "content/StoryContent.h"
#include "story/StoryPartToggler.h"
#include "story/StoryTeller.h"
#include "story/StoryUnitIndexer.h"
#include "story/TapCue.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "story/AdButton.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"
#include "story/SkinChangerPanel.h"
#include "story/SkinChoiceToggler.h"
#include "story/VariantButton.h"
#include "story/VariantViewer.h"
#include "story/AutoReader.h"
#include "story/ReadUnits.h"
#include "story/ReadingHistory.h"
#include "platform/ui/ScrollRect.h"
#include "ui/HistoryPanel.h"
#include "ui/HomeButton.h"
#include "ui/ReadingControls.h"

using namespace platform;
using Characters = ConstantKeys::Characters;

namespace {

// Keeps the story a chapter scene was built from for as long as the scene lives.
class StoryHold final : public Component {
public:
    explicit StoryHold(std::shared_ptr<const StoryContent> story) : story_(std::move(story)) {}

private:
    std::shared_ptr<const StoryContent> story_;
};

}  // namespace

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

Stage BuildStage(Scene& scene, const Velmora2::Castomization::SkinDataBase* heroineSkins) {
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
            heroine = character->AddComponent<Velmora2::Castomization::SkinInitializer>(heroineSkins);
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

// Where a panel lies, in reference pixels from the canvas edges: with a height it stands on
// the bottom edge (`top` unused), else it spans from `top` to `bottom`. Whole pixels keep the
// slices of a sliced picture meeting without a seam.
struct Frame {
    float left, top, right, bottom, height = 0;
};

void Place(Node& node, const Frame& f) {
    if (f.height <= 0) {
        UiKit::Inset(node, f.left, f.top, f.right, f.bottom);
        return;
    }
    UiKit::Pin(node, {0, 1}, {1, 1}, {0.5f, 1}, {(f.left - f.right) / 2, -f.bottom}, {-(f.left + f.right), f.height});
}

// The phrase bubbles across the bottom, under the heroine's shoulders; the choice box and its
// prompt in the middle of the screen.
constexpr Frame PhraseFrame{28, 0, 28, 76, 256};
constexpr Frame ChoicesFrame{28, 538, 28, 180};
constexpr Frame PushUpFrame{56, 404, 56, 752};
constexpr Frame ButtonFrame{72, 0, 72, 128, 128};

// How one bubble looks: its picture in the UI art (or, without it, a flat panel of `paper`
// with `ink` letters) and where it lies.
struct BubbleLook {
    const char* art;
    Color paper;
    Color ink;
    bool namePlate;
    Frame frame;
    // A bubble of story phrases: it grows to fit its text and carries the tap cue.
    bool phrase = false;
};

// The phrase inset by the picture's padding, or by a flat panel's even margin.
UiArt::Padding TextPadding(const UiArt* art, float flatMargin) {
    return art ? art->padding : UiArt::Padding{flatMargin, flatMargin, flatMargin, flatMargin};
}

void InsetBy(Node& node, const UiArt::Padding& p) { UiKit::Inset(node, p.left, p.top, p.right, p.bottom); }

// The tap cue of a phrase bubble: a small chevron in the bubble's lower-right corner, in the
// bottom padding clear of the text, hidden until the story waits for a tap.
Node* BuildTapCue(Node& bubble, const UiArt::Padding& padding, Color ink) {
    Node* cue = bubble.CreateChild("TapCue");
    UiKit::Pin(*cue, {1, 1}, {1, 1}, {1, 1}, {-padding.right, -(padding.bottom * 0.5f + 6)}, {36, 28});
    cue->AddComponent<CanvasGroup>();
    UiKit::AddText(*cue, "\u25BC", 26, ink)->SetRaycastTarget(false);
    cue->SetActive(false);
    return cue;
}

// A bubble: its paper, an optional name plate on its top-left corner and the phrase text.
Bubble* BuildBubble(Node& canvas, std::string name, const BubbleLook& look, const UiArtSet& artSet) {
    const UiArt* art = artSet.Find(look.art);
    Node* node = canvas.CreateChild(std::move(name));
    Place(*node, look.frame);
    // Taps on a bubble still advance the story.
    UiKit::AddArtPanel(*node, art, look.paper)->SetRaycastTarget(false);
    auto* bubble = node->AddComponent<Bubble>();
    bubble->_phrase = UiKit::AddLabel(*node, "Phrase", "", 34, art ? art->text : look.ink, 0, TextAnchor::MiddleLeft);
    InsetBy(bubble->_phrase->node(), TextPadding(art, 36));
    if (look.namePlate) {
        const UiArt* plateArt = artSet.Find("name_plate");
        Node* plate = node->CreateChild("NamePlate");
        // The plate's pill sits on the paper's top edge, in from the rounded corner; its bottom
        // rim dips just under the outline, clear of the phrase's padding.
        UiKit::Pin(*plate, {0, 0}, {0, 0}, {0, 1}, plateArt ? Vec2{36, 24} : Vec2{28, 18},
                   plateArt ? Vec2{260, 64} : Vec2{300, 64});
        UiKit::AddArtPanel(*plate, plateArt, UiKit::Accent)->SetRaycastTarget(false);
        bubble->_name = UiKit::AddLabel(*plate, "Name", "", 32, plateArt ? plateArt->text : UiKit::Parchment, 0,
                                        TextAnchor::MiddleCenter, true);
        InsetBy(bubble->_name->node(), TextPadding(plateArt, 6));
    }
    if (look.phrase) {
        bubble->SetGrowsToFit(true);
        bubble->_cue = BuildTapCue(*node, TextPadding(art, 36), art ? art->text : look.ink);
    }
    node->SetActive(false);
    return bubble;
}

// The free choice: a rose button with the choice's text. The other kinds start from it.
void BuildChoiceButton(Node& node, const UiArt* art, bool free = true) {
    node.rect().sizeDelta = {600, 104};
    UiKit::AddArtPanel(node, art, SpeechPaper);
    node.AddComponent<Button>();
    if (!art) {
        Node* edge = node.CreateChild("Edge");
        UiKit::Pin(*edge, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {12, 0});
        UiKit::AddPanel(*edge, UiKit::Accent)->SetRaycastTarget(false);
    }
    Text* text = UiKit::AddLabel(node, "Text", "", 32, art ? art->text : UiKit::Ink, 0, TextAnchor::MiddleCenter);
    InsetBy(text->node(), TextPadding(art, 18));
    // A choice too long for one line makes its button taller rather than spill over the edges.
    auto* fitter = node.AddComponent<TextHeightFitter>();
    fitter->SetLabel(text);
    fitter->SetMinHeight(node.rect().sizeDelta.y);
    if (free) node.AddComponent<VariantButton>();
}

// A pill on the right end of a choice button, with its own text (the price, the advert mark).
Text* AddChoiceBadge(Node& button, std::string name, Color fill, std::string_view key, Color ink) {
    Node* pill = button.CreateChild(std::move(name));
    UiKit::Pin(*pill, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {150, 64});
    UiKit::AddPanel(*pill, fill)->SetRaycastTarget(false);
    Node* words = pill->CreateChild("Text");
    UiKit::Stretch(*words, 4);
    Text* text = nullptr;
    if (key.empty()) {
        text = words->AddComponent<Text>();
    } else {
        auto* localized = words->AddComponent<LocalizedText>();
        localized->SetKey(key);
        text = localized;
    }
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(30);
    text->SetColor(ink);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return text;
}

// The choice text, kept clear of a badge on the right.
void LeaveRoomForBadge(Node& button) {
    if (Node* label = button.FindChild("Text")) {
        label->rect().sizeDelta.x -= 170;
        label->rect().anchoredPosition.x -= 85;
    }
}

// A choice paid in crystals: the free look with a gold price pill ("◆ 30"), which turns into a
// "bought" mark once paid.
void BuildPurchaseChoiceButton(Node& node, const UiArt* art) {
    BuildChoiceButton(node, art, false);
    LeaveRoomForBadge(node);
    Text* price = AddChoiceBadge(node, "Price", UiKit::Gold, "", UiKit::Ink);
    Node* crystal = price->node().parent()->CreateChild("Crystal");
    UiKit::Band(*crystal, 0, 0, 0.35f, 1);
    UiKit::AddText(*crystal, "\u25C6", 30, UiKit::Accent)->SetRaycastTarget(false);
    price->node().rect().anchorMin = {0.3f, 0};
    Text* bought = AddChoiceBadge(node, "Bought", UiKit::Panel, "SCN_CHOICE_BOUGHT", UiKit::Gold);
    bought->node().parent()->SetActive(false);
    auto* button = node.AddComponent<PurchaseButton>();
    button->SetPriceView(price);
    button->SetBoughtMark(bought->node().parent());
}

// A choice unlocked by an advertisement: a rose "▶ Ad" pill, hidden once the video was watched.
void BuildAdChoiceButton(Node& node, const UiArt* art) {
    BuildChoiceButton(node, art, false);
    LeaveRoomForBadge(node);
    Text* mark = AddChoiceBadge(node, "AdMark", UiKit::Accent, "SCN_CHOICE_AD", UiKit::Parchment);
    node.AddComponent<AdButton>()->SetAdMark(mark->node().parent());
}

// An outfit option: the hanger on the left of the text.
void BuildOutfitChoiceButton(Node& node, const UiArt* art) {
    BuildChoiceButton(node, art, false);
    Node* hanger = node.CreateChild("Hanger");
    UiKit::Pin(*hanger, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {72, 72});
    UiKit::AddIcon(*hanger, "UI/icon_hanger.png", UiKit::Accent, "\u2727")->SetRaycastTarget(false);
    node.AddComponent<SkinChangerButton>();
}

// The outfit confirmation across the bottom: back on the left, the priced or the free
// confirmation on the right.
SkinChangerPanel* BuildOutfitPanel(Node& canvas, const UiArt* art) {
    Node* node = canvas.CreateChild("SkinChangerPanel");
    Place(*node, Frame{28, 0, 28, 76, 200});
    UiKit::AddPanel(*node, NarratorPaper);
    auto makeButton = [&](std::string name, float left, float right) {
        Node* b = node->CreateChild(std::move(name));
        UiKit::Band(*b, left, 0.18f, right, 0.82f);
        BuildChoiceButton(*b, art, false);
        // These buttons keep the height of their band; they carry no long texts to fit.
        platform::Destroy(b->GetComponent<TextHeightFitter>());
        b->rect().sizeDelta = {0, 0};
        return b;
    };
    Node* back = makeButton("Back", 0.04f, 0.32f);
    if (Node* label = back->FindChild("Text")) label->rect().sizeDelta.x += 60;  // a short word, kept on one line
    auto* backButton = back->AddComponent<VariantButton>();
    Node* priced = makeButton("Purchase", 0.36f, 0.96f);
    LeaveRoomForBadge(*priced);
    // No icon on its left: the caption may start nearer the edge, so a word like "Купить" stays whole.
    if (Node* label = priced->FindChild("Text")) {
        label->rect().sizeDelta.x += 60;
        label->rect().anchoredPosition.x -= 30;
    }
    Text* price = AddChoiceBadge(*priced, "Price", UiKit::Gold, "", UiKit::Ink);
    Node* crystal = price->node().parent()->CreateChild("Crystal");
    UiKit::Band(*crystal, 0, 0, 0.35f, 1);
    UiKit::AddText(*crystal, "\u25C6", 30, UiKit::Accent)->SetRaycastTarget(false);
    price->node().rect().anchorMin = {0.3f, 0};
    auto* pricedButton = priced->AddComponent<PurchaseButton>();
    pricedButton->SetPriceView(price);
    Node* free = makeButton("EmptyPurchase", 0.36f, 0.96f);
    auto* freeButton = free->AddComponent<PurchaseButton>();
    auto* panel = node->AddComponent<SkinChangerPanel>();
    panel->Wire(pricedButton, freeButton, backButton);
    for (Node* b : {back, priced, free}) b->SetActive(false);
    node->SetActive(false);
    return panel;
}

// A corner button of the story: a round icon, or a flat square with a glyph without it.
Node* BuildCornerButton(Node& root, std::string name, Vec2 corner, float side, const char* icon, Color flat,
                        const char* glyph) {
    Node* node = root.CreateChild(std::move(name));
    UiKit::Pin(*node, corner, corner, corner, {side * 24, 24}, {96, 96});
    UiKit::AddIcon(*node, icon, flat, glyph);
    node->AddComponent<Button>();
    return node;
}

// The reading comforts' row along the top edge, right of the home button (the in-game menu
// keeps the right edge): history, auto, skip. Small round icons, each with a gold mark under
// it that shows while its mode is on. Hidden from shared pictures like the home button.
constexpr float ReadingButtonSide = 72;
constexpr float ReadingRowLeft = 24 + 96 + 20;
constexpr float ReadingRowTop = 36;  // centred on the home button
constexpr float ReadingButtonGap = 16;

std::vector<CanvasGroup*> BuildReadingButtons(Node& canvas) {
    Node* row = canvas.CreateChild("ReadingButtons");
    UiKit::Stretch(*row);
    struct Look {
        const char* name;
        const char* icon;
        const char* glyph;
        bool mark;
    };
    static constexpr Look kLooks[] = {{"HistoryButton", "UI/icon_history.png", "\u2261", false},
                                      {"AutoButton", "UI/icon_auto.png", "\u25B6", true},
                                      {"SkipButton", "UI/icon_skip.png", "\u00BB", true}};
    std::vector<CanvasGroup*> groups;
    float left = ReadingRowLeft;
    for (const Look& look : kLooks) {
        Node* node = row->CreateChild(look.name);
        UiKit::Pin(*node, {0, 0}, {0, 0}, {0, 0}, {left, ReadingRowTop}, {ReadingButtonSide, ReadingButtonSide});
        UiKit::AddIcon(*node, look.icon, UiKit::Panel, look.glyph);
        node->AddComponent<Button>();
        if (look.mark) {
            Node* mark = node->CreateChild("On");
            UiKit::Pin(*mark, {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, 4}, {40, 8});
            UiKit::AddPanel(*mark, UiKit::Gold)->SetRaycastTarget(false);
            mark->SetActive(false);
        }
        groups.push_back(node->AddComponent<CanvasGroup>());
        left += ReadingButtonSide + ReadingButtonGap;
    }
    return groups;
}

// One entry of the history: the speaker's name in gold over the phrase; the narrator's lines
// in lavender without a name; the choice taken on a rose band under "your choice".
void BuildHistoryLine(Node& entry, const ReadingHistory::Line& line) {
    constexpr Color Lavender{0.82f, 0.78f, 0.94f, 1};
    constexpr float NameHeight = 40;
    constexpr float Gap = 6;
    const bool named = line.choice || !line.speaker.empty();
    if (line.choice) {
        Node* band = entry.CreateChild("Band");
        UiKit::Stretch(*band);
        UiKit::AddPanel(*band, {UiKit::Accent.r, UiKit::Accent.g, UiKit::Accent.b, 0.45f})->SetRaycastTarget(false);
    }
    const float side = line.choice ? 16 : 0;
    if (named) {
        Node* name = entry.CreateChild("Speaker");
        UiKit::Pin(*name, {0, 0}, {1, 0}, {0.5f, 0}, {0, line.choice ? 8.0f : 0.0f}, {-2 * side, NameHeight});
        Text* label = line.choice ? static_cast<Text*>(name->AddComponent<LocalizedText>()) : name->AddComponent<Text>();
        if (line.choice)
            static_cast<LocalizedText*>(label)->SetKey("CMF_HIST_CHOICE");
        else
            label->SetText(line.speaker);
        label->SetFont(UiKit::BoldFont);
        label->SetFontSize(28);
        label->SetColor(UiKit::Gold);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->SetRaycastTarget(false);
    }
    const float top = named ? NameHeight + (line.choice ? 8 : 0) : 0;
    const float bottom = line.choice ? 12 : Gap;
    Text* text = UiKit::AddLabel(entry, "Text", line.choice ? "\u25B8 " + line.text : line.text, 32,
                                 line.speaker.empty() && !line.choice ? Lavender : UiKit::Parchment, 0,
                                 TextAnchor::UpperLeft);
    text->SetRaycastTarget(false);
    UiKit::Inset(text->node(), side, top, side, bottom);
    auto* fitter = entry.AddComponent<TextHeightFitter>();
    fitter->SetLabel(text);
    fitter->FitNow();
}

// The history over the story, on its own canvas above the story's: a night backdrop that
// takes every press, the title, the back button at the top right and the scrolling list.
HistoryPanel* BuildHistoryPanel(Scene& scene, ReadingHistory* history) {
    Node* root = scene.CreateRoot("HistoryCanvas");
    root->AddComponent<Canvas>()->SetSortingOrder(StoryCanvasOrder + 1);
    Node* panel = root->CreateChild("History");
    UiKit::Stretch(*panel);
    UiKit::AddPanel(*panel, UiKit::Night);

    Node* title = panel->CreateChild("Title");
    UiKit::Pin(*title, {0, 0}, {1, 0}, {0.5f, 0}, {(40 - 160) / 2.0f, 24}, {-(40 + 160), 96});
    auto* heading = title->AddComponent<LocalizedText>();
    heading->SetKey("CMF_HIST_TITLE");
    heading->SetFont(UiKit::BoldFont);
    heading->SetFontSize(48);
    heading->SetColor(UiKit::Gold);
    heading->SetAlignment(TextAnchor::MiddleLeft);
    heading->SetRaycastTarget(false);

    Node* back = BuildCornerButton(*panel, "CloseButton", {1, 0}, -1, "UI/icon_back.png", UiKit::Accent, "\u2715");

    Node* view = panel->CreateChild("View");
    UiKit::Inset(*view, 40, 156, 40, 40);
    Node* content = view->CreateChild("Content");
    UiKit::Pin(*content, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0});
    auto* stack = content->AddComponent<VerticalLayoutGroup>();
    stack->SetSpacing(22);
    stack->SetPadding({0, 0, 8, 8});
    stack->SetControlChildWidth(true);
    stack->SetFitHeightToChildren(true);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);

    Node* empty = panel->CreateChild("Empty");
    UiKit::Inset(*empty, 40, 156, 40, 40);
    auto* nothing = empty->AddComponent<LocalizedText>();
    nothing->SetKey("CMF_HIST_EMPTY");
    nothing->SetFontSize(32);
    nothing->SetColor(UiKit::Parchment);
    nothing->SetAlignment(TextAnchor::MiddleCenter);
    nothing->SetRaycastTarget(false);

    auto* viewer = root->AddComponent<HistoryPanel>();
    viewer->Wire(history, panel, scroll, back->GetComponent<Button>(), empty, BuildHistoryLine);
    return viewer;
}

// History, auto and skip: what they remember on the story's root, the panel, and the row's
// buttons wired to them. Each part checks its comfort as it acts, so with them off the chapter
// plays as designed.
void BuildReadingComforts(Scene& scene, const ChapterSceneBuilder::ChapterStory& chapter) {
    Node* story = scene.FindRoot("Story");
    Node* canvas = scene.FindRoot("StoryCanvas");
    Node* row = canvas ? canvas->FindChild("ReadingButtons") : nullptr;
    if (!story || !row) return;
    auto* indexer = story->GetComponent<StoryUnitIndexer>();
    auto* reader = story->GetComponent<UnitReader>();
    auto* viewer = story->GetComponent<UnitViewHandler>();
    auto* teller = story->GetComponent<StoryTeller>();

    auto* read = story->AddComponent<ReadUnits>();
    read->SetChapter(scene.name());
    read->SetIndexer(indexer);
    read->SetViewHandler(viewer);
    auto* history = story->AddComponent<ReadingHistory>();
    history->SetReader(reader);
    history->SetViewHandler(viewer);
    history->SetChapter(scene.name(), chapter.parts, chapter.progress);
    auto* autoReader = story->AddComponent<AutoReader>();
    autoReader->SetTeller(teller);
    autoReader->SetReader(reader);
    autoReader->SetReadUnits(read);

    HistoryPanel* panel = BuildHistoryPanel(scene, history);
    auto button = [row](const char* name) {
        Node* node = row->FindChild(name);
        return node ? node->GetComponent<Button>() : nullptr;
    };
    auto mark = [row](const char* name) {
        Node* node = row->FindChild(name);
        return node ? node->FindChild("On") : nullptr;
    };
    row->AddComponent<ReadingControls>()->Wire(
        teller, autoReader, panel,
        {button("HistoryButton"), button("AutoButton"), button("SkipButton"), mark("AutoButton"), mark("SkipButton")});
}

PhraseViewer* BuildStoryCanvas(Scene& scene) {
    Node* root = scene.CreateRoot("StoryCanvas");
    root->AddComponent<Canvas>()->SetSortingOrder(StoryCanvasOrder);
    // Read once for the scene; the choice template keeps the set alive for its later copies.
    std::shared_ptr<const UiArtSet> art = UiArtSet::Load();
    PhraseViewer* phrases = ChapterSceneBuilder::BuildBubbles(*root, *art);

    Node* choices = root->CreateChild("Choices");
    // The buttons stack in the middle of the choice box, clear of its rim.
    Place(*choices, ChoicesFrame);
    auto* layout = choices->AddComponent<VerticalLayoutGroup>();
    const UiArt::Padding rim = TextPadding(art->Find("choice_box"), 0);
    layout->SetPadding({rim.left + 12, rim.right + 12, rim.top, rim.bottom});
    layout->SetSpacing(24);
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    layout->SetControlChildWidth(true);
    auto* viewer = root->AddComponent<VariantViewer>();
    viewer->SetSpawnParent(choices);
    viewer->SetVariantButtonTemplate([art](Node& node) { BuildChoiceButton(node, art->Find("button_box")); });
    viewer->SetPurchaseButtonTemplate([art](Node& node) { BuildPurchaseChoiceButton(node, art->Find("button_box")); });
    viewer->SetAdButtonTemplate([art](Node& node) { BuildAdChoiceButton(node, art->Find("button_box")); });
    viewer->SetSkinChangerButtonTemplate([art](Node& node) { BuildOutfitChoiceButton(node, art->Find("button_box")); });

    phrases->_skinChangePanel = BuildOutfitPanel(*root, art->Find("button_box"));

    // Corner buttons: home at the top left, the in-game menu at the top right. Both stay out of
    // a shared picture.
    Node* home = BuildCornerButton(*root, "HomeButton", {0, 0}, 1, "UI/icon_home.png", UiKit::Panel, "\u2302");
    home->AddComponent<Velmora2::UI::HomeButton>();
    std::vector<CanvasGroup*> unshared{home->AddComponent<CanvasGroup>()};
    for (CanvasGroup* group : BuildReadingButtons(*root)) unshared.push_back(group);
    MenuScreens::BuildIngameMenu(*root, unshared);
    return phrases;
}

void BuildStory(Scene& scene, const ChapterSceneBuilder::ChapterStory& chapter, const Stage& stage,
                PhraseViewer* phrases) {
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
    viewer->SetPhraseViewer(phrases);
    auto* outfits = root->AddComponent<SkinChoiceToggler>();
    outfits->SetViewHandler(viewer);
    outfits->SetSkinToggler(stage.skins);
    outfits->SetPhraseViewer(phrases);
    auto* teller = root->AddComponent<StoryTeller>();
    teller->SetReader(reader);
    teller->SetViewer(viewer);
    teller->SetPhraseViewer(phrases);
    auto* cue = root->AddComponent<TapCue>();
    cue->SetTeller(teller);
    cue->SetPhraseViewer(phrases);
    auto* toggler = root->AddComponent<StoryPartToggler>();
    toggler->SetStoryParts(chapter.parts);
    toggler->SetTeller(teller);
    root->AddComponent<ProgressSaver>(chapter.progress);

    Node* tutorialHolder = scene.CreateRoot("Tutorial");
    // The overlay is made where new nodes go; it belongs to this chapter, so it moves here.
    Canvas* tutorial = CustomizationTutorialViewer::BuildTutorialCanvas(TutorialOrder);
    tutorial->node().SetParent(tutorialHolder);
    root->AddComponent<CustomizationTutorialViewer>()->SetTutorialCanvas(tutorial);
    root->SetActive(true);
}

}  // namespace

PhraseViewer* ChapterSceneBuilder::BuildBubbles(Node& canvas) { return BuildBubbles(canvas, *UiArtSet::Load()); }

PhraseViewer* ChapterSceneBuilder::BuildBubbles(Node& canvas, const UiArtSet& art) {
    const Color clear{0, 0, 0, 0};
    Node* node = canvas.CreateChild("Bubbles");
    UiKit::Stretch(*node);
    auto* viewer = node->AddComponent<PhraseViewer>();
    const auto look = [](const char* picture, Color paper, Color ink, bool namePlate) {
        return BubbleLook{picture, paper, ink, namePlate, PhraseFrame, true};
    };
    viewer->_speech = BuildBubble(*node, "Speech", look("bubble_speech", SpeechPaper, UiKit::Ink, true), art);
    viewer->_thought = BuildBubble(*node, "Thought", look("bubble_thought", ThoughtPaper, UiKit::Ink, true), art);
    viewer->_author = BuildBubble(*node, "Author", look("bubble_author", NarratorPaper, UiKit::Parchment, false), art);
    viewer->_variant = BuildBubble(*node, "Variant", {"choice_box", clear, UiKit::Parchment, false, ChoicesFrame}, art);
    viewer->_pushUp = BuildBubble(*node, "PushUp", {"push_up", NarratorPaper, UiKit::Parchment, false, PushUpFrame}, art);
    viewer->_pushUp->_phrase->SetAlignment(TextAnchor::MiddleCenter);
    viewer->_button = BuildBubble(*node, "Button", {"button_box", SpeechPaper, UiKit::Ink, false, ButtonFrame, true}, art);
    viewer->_button->_phrase->SetAlignment(TextAnchor::MiddleCenter);
    viewer->_other = BuildBubble(*node, "Other", look("bubble_other", NarratorPaper, UiKit::Parchment, true), art);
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
    GameContent::ChapterStory story = content->ReadChapter(sceneName);
    if (!story.chapter) return;  // the reason is logged; the scene stays empty
    BuildChapter(scene, {story.chapter->StoryParts(), chapter->book->ProgressData(), story.heroineSkins});
    // The scene's nodes point into the story it was read from.
    if (Node* root = scene.FindRoot("Story")) root->AddComponent<StoryHold>(std::move(story.story));
}

void ChapterSceneBuilder::BuildChapter(Scene& scene, const ChapterStory& story) {
    BuildCamera(scene);
    Stage stage = BuildStage(scene, story.heroineSkins);
    BuildAudio(scene);
    PhraseViewer* phrases = BuildStoryCanvas(scene);
    BuildStory(scene, story, stage, phrases);
    BuildReadingComforts(scene, story);
}
