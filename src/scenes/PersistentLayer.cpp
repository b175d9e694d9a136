/*
 * Builds in code the nodes that last the whole run: the services, the wallet, the fader, the scene
 * flow with its loading panel, and the canvas of menus. Ensure is the way in and sets the order:
 * services, fader, scene flow, then menus, because BuildMenus looks up the wallet and the flow by
 * name among the scene's roots. Each root is created asleep, filled and wired, then woken, so
 * components find their neighbours in place when they wake. The small builders each make one
 * branch of the tree and return the pointers that later steps need. BuildMenus ties the branches
 * together and hands the pointers back in Menus.
 */
#include "scenes/PersistentLayer.h"

#include <filesystem>

#include "ads/Ads.h"
#include "ads/Analytics.h"
#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "books/LoadingPanel.h"
#include "books/SceneManagement.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "foundation/GeneralBlock.h"
#include "foundation/ResolutionDefiner.h"
#include "localization/Localizer.h"
#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Texture.h"
#include "platform/store/Resources.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Slider.h"
#include "scenes/GameContent.h"
#include "scenes/MenuScreens.h"
#include "scenes/SceneNames.h"
#include "scenes/UiKit.h"
#include "stage/Fader.h"
#include "ui/BookContentView.h"
#include "ui/BookPanel.h"
#include "ui/BookProgressView.h"
#include "ui/BuyChapterPopup.h"
#include "ui/ChapterFinishPopup.h"
#include "ui/RestartPopup.h"
#include "ui/RewardedAdsPopup.h"
#include "ui/BottomPanel.h"
#include "ui/DebugMenu.h"
#include "ui/MainMenu.h"
#include "ui/MainPanel.h"
#include "scenes/MenuClips.h"
#include "ui/MainUIRouter.h"
#include "ui/OpenBookButton_sound.h"
#include "ui/ToastView.h"
#include "ui/MorfedButton.h"
#include "ui/PopupsMenu.h"
#include "ui/SettingsMenu.h"
#include "ui/ShopMenu.h"
#include "ui/TopOverlayCanvas.h"

using namespace platform;
using namespace Velmora2::UI;

namespace {

// A read-only bar on `track`: its own panel behind a gold fill the slider stretches.
Slider* AddProgressBar(Node& track, Color back) {
    // The back panel goes on the track itself and the fill on a child, so the gold is drawn over
    // it.
    UiKit::AddPanel(track, back);
    Node* fill = track.CreateChild("Fill");
    UiKit::Stretch(*fill);
    UiKit::AddPanel(*fill, UiKit::Gold);
    auto* slider = track.AddComponent<Slider>();
    slider->SetFillRect(fill);
    // The bar just shows a value. Left interactable, it could be dragged by a finger like a volume
    // slider.
    slider->SetInteractable(false);
    return slider;
}

// Sorting orders of the run-long canvases: menus over the story, the loading panel over the
// menus, the fader over everything.
constexpr int MenusOrder = 100;
// A higher order is drawn on top, so a new canvas at 500 would cover the menus yet stay under the
// loading panel and the fader.
constexpr int LoadingOrder = 900;
constexpr int FaderOrder = 1000;

// Optional art: a picture that is not shipped leaves its image in its plain colour.
std::shared_ptr<Texture> PictureIfShipped(const std::string& name) {
    // Gives null in three cases: an empty name, a name that does not resolve, and a path with no
    // file behind it. Load is thus reached just for a file that exists, and a caller must test the
    // result before using it as a sprite.
    if (name.empty()) return nullptr;
    auto path = Resources::Resolve(name);
    if (!path || !std::filesystem::exists(*path)) return nullptr;
    return Texture::Load(name);
}

// A root that stays asleep until its subtree is built and wired.
Node* SleepingRoot(Scene& scene, std::string name) {
    // The caller has to wake the root with SetActive(true) after the last component is added and
    // wired. Forgetting it raises no error; the whole subtree simply stays asleep.
    Node* root = scene.CreateRoot(std::move(name));
    root->SetActive(false);
    return root;
}

// Takes a key instead of words, so the text follows the language tables. The label fills its
// parent less `margin`; callers that want just a part of it set new bounds on the returned text's
// node. Laid over a button, it must also give up raycasts, which the callers do themselves.
LocalizedText* AddLocalized(Node& parent, std::string name, std::string_view key, int fontSize, Color color,
                            float margin = 0, bool bold = false) {
    Node* node = parent.CreateChild(std::move(name));
    UiKit::Stretch(*node, margin);
    auto* text = node->AddComponent<LocalizedText>();
    text->SetFont(bold ? UiKit::BoldFont : UiKit::RegularFont);
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetKey(key);
    return text;
}

}  // namespace

// The scene flow's root stands for the whole layer, so this one name answers for the services and
// menus too. Without a running engine the answer is false.
bool PersistentLayer::Exists() {
    Engine* engine = Engine::CurrentOrNull();
    return engine && engine->scenes().persistentScene().FindRoot(SceneFlowNode) != nullptr;
}

// Builds the layer once. A later call returns at once and ignores its `homeShown`, so that flag
// matters just for the call that builds. `content` is dereferenced without a test and must not be
// null when the layer is still to be built.
void PersistentLayer::Ensure(Scene& scene, const std::shared_ptr<GameContent>& content, bool homeShown) {
    // Two places are checked: the engine's persistent scene, and `scene` itself, where a layer may
    // have been built without standing in the persistent scene. Without the second test such a
    // layer would be built twice.
    if (Exists() || scene.FindRoot(SceneFlowNode)) return;
    BuildServices(scene);
    Fader* fader = BuildFader(scene);
    // The flow is handed the fader's pointer, so the fader has to be built first.
    BuildSceneFlow(scene)->SetFader(fader);
    BuildMenus(scene, &content->books(), homeShown);
}

// Each root is woken before the next one is made, so a later service can already find the earlier
// ones awake. Moving the localizer down would let other components wake before the tables are
// loaded.
void PersistentLayer::BuildServices(Scene& scene) {
    // The tables load as this wakes, before any label of the scene reads its key.
    Node* localizer = SleepingRoot(scene, "Localizer");
    localizer->AddComponent<Localizer>();
    localizer->SetActive(true);

    Node* block = SleepingRoot(scene, "GeneralBlock");
    block->AddComponent<GeneralBlock>();
    block->AddComponent<ResolutionDefiner>();
    block->SetActive(true);

    Node* analytics = SleepingRoot(scene, "Analytics");
    analytics->AddComponent<Analytics>();
    analytics->SetActive(true);

    BuildEconomy(scene);
}

// The ads root is awake before the wallet's root is created. The wallet is returned for callers
// that build just this part; BuildServices drops the result, and BuildMenus finds the wallet again
// by its root's name, "Wallet", so that name must stay the same in both places.
Wallet* PersistentLayer::BuildEconomy(Scene& scene) {
    Node* ads = SleepingRoot(scene, "Ads");
    ads->AddComponent<InterstitialAds>();
    ads->AddComponent<RewardedAds>();
    ads->AddComponent<Ads>();
    ads->SetActive(true);

    // Before every view and popup, which ask for it as they wake.
    Node* walletNode = SleepingRoot(scene, "Wallet");
    // The timer gets its key, and the wallet gets the timer, while the node is still asleep. Woken
    // earlier, the timer would start without a key and the wallet without its timer.
    Timer* recovery = walletNode->AddComponent<Timer>();
    recovery->SetTimerKey(ConstantKeys::TimerKeys::TicketsTimer);
    Wallet* wallet = walletNode->AddComponent<Wallet>();
    wallet->SetTicketRecoveryTimer(recovery);
    walletNode->SetActive(true);
    return wallet;
}

// The canvas sits on the root and the black image on a stretched child, which also carries the
// Fader, so the component and the image it shares a node with cover the whole screen above the
// loading panel.
Fader* PersistentLayer::BuildFader(Scene& scene) {
    Node* root = SleepingRoot(scene, "Fader Canvas");
    root->AddComponent<Canvas>()->SetSortingOrder(FaderOrder);
    Node* cover = root->CreateChild("Fader");
    UiKit::Stretch(*cover);
    cover->AddComponent<Image>()->SetColor(Color::Black());
    auto* fader = cover->AddComponent<Fader>();
    root->SetActive(true);
    return fader;
}

// The root's name is what Exists, Ensure and BuildMenus search for, so it must stay SceneFlowNode.
// The flow wakes here without a fader; Ensure hands that over right after this returns.
SceneManagement* PersistentLayer::BuildSceneFlow(Scene& scene) {
    Node* root = SleepingRoot(scene, SceneFlowNode);
    auto* flow = root->AddComponent<SceneManagement>();
    flow->SetScenes(SceneNames::HomeReference(), SceneNames::CustomizationReference());

    Node* panelNode = root->CreateChild("LoadingPanel");
    panelNode->AddComponent<Canvas>()->SetSortingOrder(LoadingOrder);
    auto* group = panelNode->AddComponent<CanvasGroup>();
    // The loading panel stays active but unseen. Alpha alone would not be enough: at order 900 an
    // invisible panel lies over the menus and would swallow their taps, so it must stop blocking
    // raycasts too.
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    // The night backdrop shows where a book has no loading picture; the pictures are drawn as
    // they are, untinted.
    Node* backdrop = panelNode->CreateChild("Backdrop");
    UiKit::Stretch(*backdrop);
    UiKit::AddPanel(*backdrop, UiKit::Night);
    Node* picture = panelNode->CreateChild("LoadingImage");
    UiKit::Stretch(*picture);
    auto* loadingImage = UiKit::AddPanel(*picture, Color::White());
    Node* label = panelNode->CreateChild("BookLabel");
    // Band takes left, top, right and bottom as shares of the parent, with y growing downwards. On
    // a panel 1000 high this label runs from 300 to 450, and the progress track below it from 820
    // to 835. Later children are drawn over earlier ones, so both lie above the loading picture.
    UiKit::Band(*label, 0.1f, 0.30f, 0.9f, 0.45f);
    auto* labelImage = UiKit::AddPanel(*label, Color::White());
    labelImage->SetPreserveAspect(true);
    Node* track = panelNode->CreateChild("Progress");
    UiKit::Band(*track, 0.15f, 0.82f, 0.85f, 0.835f);
    auto* slider = AddProgressBar(*track, UiKit::Panel);
    auto* loading = panelNode->AddComponent<LoadingPanel>();
    loading->Wire(loadingImage, slider, labelImage);
    flow->SetLoadingPanel(loading);
    root->SetActive(true);
    return flow;
}

namespace {

// Declared ahead because BuildMainPanel calls it before its definition further down.
Button* BookButton(Node& parent, std::string name, std::string_view key, std::string labelName);

// The open button's two colours: rose over a book to read, grey over a locked one.
constexpr Color AvailableOpenColor = UiKit::Accent;
constexpr Color LockedOpenColor{0.36f, 0.36f, 0.40f, 1};

// One page of the carousel: the book's cover, name and progress on the book's colour; a book
// not available carries its locked mark instead of a progress.
BookContentView* BuildBookPage(Node& content, BookInformation* book) {
    // `book` is read at once, so it must not be null. The name, progress and locked texts are left
    // empty here; the view receives them together with the book in Wire.
    Node* page = content.CreateChild("Book_" + book->name());
    Node* card = page->CreateChild("Card");
    UiKit::Inset(*card, 40, 0, 40, 0);
    const Color c = book->BookBackgroundColor();
    // The alpha is forced to 1, so a book colour stored half transparent still gives a solid card.
    UiKit::AddPanel(*card, {c.r, c.g, c.b, 1});
    // The whole card is the button. The cover and the labels laid over it give up raycasts below,
    // so a tap on them reaches the card.
    auto* selfButton = card->AddComponent<Button>();
    Node* cover = card->CreateChild("Cover");
    UiKit::Band(*cover, 0.08f, 0.04f, 0.92f, 0.68f);
    auto* coverImage = UiKit::AddPanel(*cover, UiKit::Accent);
    // The panel was made in the accent colour, which would tint a picture, so a found picture also
    // resets the colour to white. Without one the cover stays a plain accent panel.
    if (auto picture = PictureIfShipped(book->BookSprite())) {
        coverImage->SetSprite(picture);
        coverImage->SetColor(Color::White());
        coverImage->SetPreserveAspect(true);
    }
    coverImage->SetRaycastTarget(false);
    auto* name = UiKit::AddLabel(*card, "Name", "", 44, UiKit::Parchment, 0, TextAnchor::MiddleCenter, true);
    UiKit::Band(name->node(), 0.05f, 0.70f, 0.95f, 0.80f);
    name->SetRaycastTarget(false);
    Node* progressNode = card->CreateChild("Progress");
    UiKit::Band(*progressNode, 0.1f, 0.81f, 0.9f, 0.97f);
    auto* progressLabel = UiKit::AddLabel(*progressNode, "Label", "", 30, UiKit::Gold, 0, TextAnchor::UpperCenter);
    UiKit::Band(progressLabel->node(), 0, 0, 1, 0.55f);
    progressLabel->SetRaycastTarget(false);
    Node* track = progressNode->CreateChild("Track");
    // These shares are of the progress node, not of the card. On a card 1000 high the node spans
    // 810 to 970, so the track runs from 810 + 0.7 * 160 = 922 to 810 + 0.9 * 160 = 954, and the
    // label takes the upper 88.
    UiKit::Band(*track, 0.05f, 0.7f, 0.95f, 0.9f);
    auto* slider = AddProgressBar(*track, UiKit::Night);
    auto* progress = progressNode->AddComponent<BookProgressView>();
    progress->Wire(progressLabel, slider);
    // Locked: the cover dimmed and the book's own words where the progress would be (its name
    // already says what it is).
    Node* locked = card->CreateChild("Locked");
    UiKit::Stretch(*locked);
    auto* lockedLabel = UiKit::AddLabel(*locked, "Label", "", 28, UiKit::Parchment, 0, TextAnchor::UpperCenter);
    UiKit::Band(lockedLabel->node(), 0.08f, 0.81f, 0.92f, 0.97f);
    lockedLabel->SetWrap(true);
    lockedLabel->SetRaycastTarget(false);
    // Starts hidden. Its label fills the same 0.81 to 0.97 of the card's height as the progress,
    // so showing both at once would print one over the other.
    locked->SetActive(false);
    auto* view = page->AddComponent<BookContentView>();
    view->Wire(book, selfButton, name, progress, coverImage, locked, lockedLabel);
    return view;
}

// The title, the carousel of books and its open button.
MainPanel* BuildMainPanel(Node& menu, const BookCatalogue* catalogue) {
    // The component is added first but gets its parts in a single Wire at the end, once the pages
    // and the button exist. Its link to the book panel comes later still, from BuildMenus, because
    // that panel is not built yet.
    Node* panelNode = menu.CreateChild("MainPanel");
    UiKit::Stretch(*panelNode);
    auto* mainPanel = panelNode->AddComponent<MainPanel>();
    Node* title = panelNode->CreateChild("Title");
    UiKit::Band(*title, 0.05f, 0.06f, 0.95f, 0.14f);
    // The title is a fixed string and not a key, so it reads the same in each language.
    UiKit::AddText(*title, "Velmora", 96, UiKit::Gold, TextAnchor::MiddleCenter, true);

    Node* carouselNode = panelNode->CreateChild("Carousel");
    UiKit::Band(*carouselNode, 0, 0.16f, 1, 0.64f);
    auto* carousel = carouselNode->AddComponent<Carousel>();
    MainPanel::Parts parts;
    parts.scrollSnap = carousel;
    // Stands in for a missing catalogue, so the loop makes no pages instead of reading through
    // null. It has to be a standing object of the same type as the catalogue's list, because a
    // vector of unique_ptr cannot be copied into a temporary.
    static const std::vector<std::unique_ptr<BookInformation>> noBooks;
    for (const auto& book : catalogue ? catalogue->Books() : noBooks)
        parts.mainContentViews.push_back(BuildBookPage(*carousel->content(), book.get()));
    parts.openBookButton = BookButton(*panelNode, "OpenBook", "SCN_BOOK_READ", "OpenLabel");
    // BookButton puts its button at 0.8 of the parent's height; here it moves up to 0.69, just
    // under the carousel, which ends at 0.64. Both anchors must move to the same point: if they
    // differed, the button would stretch between them instead of keeping its 420 by 96.
    parts.openBookButton->node().rect().anchorMin = parts.openBookButton->node().rect().anchorMax = {0.5f, 0.69f};
    parts.openBookButtonImage = parts.openBookButton->node().GetComponent<Image>();
    // The locked colour is the button's whole look while it ignores taps: no further greying.
    parts.openBookButton->node().AddComponent<ButtonTint>()->disabledColor = Color::White();
    parts.openBookButton->node().AddComponent<Velmora2::UI::OpenBookButton_sound>()->SetOpenBookClip(
        MenuClips::Load(MenuClips::OpenBook));
    parts.availableBookButtonColor = AvailableOpenColor;
    parts.lockedBookButtonColor = LockedOpenColor;
    mainPanel->Wire(parts);
    return mainPanel;
}

// A wide button of the book panel whose words are a localized label.
Button* BookButton(Node& parent, std::string name, std::string_view key, std::string labelName) {
    // AddButton makes a child named "Label" with fixed text. That one is switched off and a
    // localized label laid in its place, so this relies on AddButton keeping that child name.
    // `labelName` gives each button's own label a name it can be found by.
    Button* button = UiKit::AddButton(parent, std::move(name), "", {0.5f, 0.8f}, {420, 96});
    button->node().FindChild("Label")->SetActive(false);
    AddLocalized(button->node(), std::move(labelName), key, 34, UiKit::Parchment, 8, true)->SetRaycastTarget(false);
    return button;
}

// The book panel's layout for a book to read: cover, name, description, progress, Read.
void BuildBookDefault(Node& bookNode, BookPanel::Parts& book) {
    // The parts are written straight into the caller's `book`. BuildBookFinished adds its share to
    // the same struct, and the panel receives the whole of it later.
    Node* bookDefault = bookNode.CreateChild("Default");
    UiKit::Stretch(*bookDefault);
    book.defaultLayout = bookDefault;
    Node* coverNode = bookDefault->CreateChild("Cover");
    UiKit::Band(*coverNode, 0.05f, 0.05f, 0.4f, 0.52f);
    book.backgroundOverBookImage = UiKit::AddPanel(*coverNode, UiKit::Accent);
    Node* coverPicture = coverNode->CreateChild("Picture");
    // The picture lies 8 units inside the panel behind it, which shows as a rim as soon as the two
    // differ in colour. Both start in the accent colour, so at first no rim is seen.
    UiKit::Stretch(*coverPicture, 8);
    book.bookImage = UiKit::AddPanel(*coverPicture, UiKit::Accent);
    book.bookImage->SetPreserveAspect(true);
    book.bookName = UiKit::AddLabel(*bookDefault, "Name", "", 48, UiKit::Gold, 0, TextAnchor::UpperLeft, true);
    UiKit::Band(book.bookName->node(), 0.45f, 0.06f, 0.95f, 0.16f);
    book.bookDescription = UiKit::AddLabel(*bookDefault, "Description", "", 28, UiKit::Parchment, 0,
                                           TextAnchor::UpperLeft);
    book.bookDescription->SetWrap(true);
    UiKit::Band(book.bookDescription->node(), 0.45f, 0.18f, 0.95f, 0.52f);
    Node* progressNode = bookDefault->CreateChild("Progress");
    UiKit::Band(*progressNode, 0.05f, 0.56f, 0.95f, 0.7f);
    auto* progressLabel = UiKit::AddLabel(*progressNode, "Label", "", 30, UiKit::Parchment, 0, TextAnchor::UpperCenter);
    UiKit::Band(progressLabel->node(), 0, 0, 1, 0.55f);
    Node* track = progressNode->CreateChild("Track");
    UiKit::Band(*track, 0.05f, 0.7f, 0.95f, 0.9f);
    auto* slider = AddProgressBar(*track, UiKit::Night);
    book.bookProgress = progressNode->AddComponent<BookProgressView>();
    book.bookProgress->Wire(progressLabel, slider);
    // The read button has its own stretched group, so it can be faded or blocked without touching
    // the cover, name and progress beside it.
    Node* additional = bookDefault->CreateChild("Additional");
    UiKit::Stretch(*additional);
    book.additionalGroup = additional->AddComponent<CanvasGroup>();
    book.openBookButton = BookButton(*additional, "OpenBook", "SCN_BOOK_READ", "ReadLabel");
}

// The book panel's layout once its last chapter is read: the next chapter to open.
void BuildBookFinished(Node& bookNode, BookPanel::Parts& book) {
    Node* bookFinished = bookNode.CreateChild("Finished");
    UiKit::Stretch(*bookFinished);
    book.finishedChapterLayout = bookFinished;
    book.backgroundOverBookFinishedImage = UiKit::AddPanel(*bookFinished, UiKit::Panel);
    auto* finished = AddLocalized(*bookFinished, "Finished", "SCN_BOOK_FINISHED", 44, UiKit::Parchment, 32, true);
    // AddLocalized made the label fill the layout. Moving just its lower anchor to 0.3 keeps it in
    // the top 30 percent, right above the chapter label, whose band begins at 0.3.
    finished->node().rect().anchorMax = {1, 0.3f};
    book.chapterLabel = UiKit::AddLabel(*bookFinished, "Chapter", "", 36, UiKit::Gold, 0, TextAnchor::MiddleCenter);
    UiKit::Band(book.chapterLabel->node(), 0.05f, 0.3f, 0.95f, 0.45f);
    book.openNextChapterButton = BookButton(*bookFinished, "OpenNext", "SCN_BOOK_NEXT", "NextLabel");
    // Both layouts fill the same area of the book panel, so one of them has to be hidden; the
    // panel starts on the default one.
    bookFinished->SetActive(false);
}

// The panel of the book tapped on; wired once the popups it opens are built.
BookPanel* BuildBookPanel(Node& menu, BookPanel::Parts& book, SceneManagement* flow) {
    Node* bookNode = menu.CreateChild("BookPanel");
    UiKit::Band(*bookNode, 0.06f, 0.2f, 0.94f, 0.7f);
    auto* bookPanel = bookNode->AddComponent<BookPanel>();
    bookPanel->SetSceneFlow(flow);
    book.backgroundImage = UiKit::AddPanel(*bookNode, UiKit::Panel);
    BuildBookDefault(*bookNode, book);
    BuildBookFinished(*bookNode, book);
    // Hung on the book panel itself and not on either layout, so it is there in both. Created
    // after them, it is also drawn over them.
    book.restartButton = UiKit::AddButton(*bookNode, "Restart", "\u21BB", {0.9f, 0.93f}, {80, 80});
    bookNode->SetActive(false);
    return bookPanel;
}

// The strip along the bottom with its hint: one layout for a book to read, one for a finished one.
BottomPanel* BuildBottomPanel(Node& menu, BookPanel* bookPanel, Node*& defaultLayout, Node*& finishedLayout) {
    Node* bottomNode = menu.CreateChild("BottomPanel");
    // The anchors span the full bottom edge, and the size is added to that span: a width of 0
    // means exactly as wide as the parent, while 320 is the real height. The pivot at the bottom
    // makes the strip grow upwards from the edge.
    UiKit::Pin(*bottomNode, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 320});
    UiKit::AddPanel(*bottomNode, UiKit::Panel);
    // The two layouts also go back to the caller through the reference parameters, since
    // BuildMenus passes them on in Menus besides giving them to the bottom panel.
    defaultLayout = bottomNode->CreateChild("Default");
    UiKit::Stretch(*defaultLayout);
    AddLocalized(*defaultLayout, "Hint", "SCN_HOME_HINT", 30, UiKit::Parchment, 24);
    finishedLayout = bottomNode->CreateChild("Finished");
    UiKit::Stretch(*finishedLayout);
    AddLocalized(*finishedLayout, "Hint", "SCN_HOME_NEXT", 30, UiKit::Parchment, 24);
    finishedLayout->SetActive(false);
    auto* bottomPanel = bottomNode->AddComponent<BottomPanel>();
    bottomPanel->SetBookPanel(bookPanel);
    bottomPanel->SetLayouts(defaultLayout, finishedLayout);
    return bottomPanel;
}

// The home menu: the books, the book panel, the bottom strip and the balances.
struct HomeScreen {
    Node* node = nullptr;
    MainMenu* mainMenu = nullptr;
    MainPanel* mainPanel = nullptr;
    BookPanel* bookPanel = nullptr;
    // Filled while the book panel is built but not yet wired to it: the popups are still missing.
    // BuildMenus adds them and then calls Wire, so until then the book panel has none of these
    // parts.
    BookPanel::Parts book;
    BottomPanel* bottomPanel = nullptr;
    Node* defaultLayout = nullptr;
    Node* finishedLayout = nullptr;
};

// The children are created in drawing order: the backdrop first, then the books, the book panel
// over them, the bottom strip, and the balances on top. `recovery` and `flow` may be null and are
// passed on as they are.
HomeScreen BuildHome(Node& root, const BookCatalogue* catalogue, Timer* recovery, SceneManagement* flow) {
    HomeScreen home;
    home.node = root.CreateChild("MainMenu");
    UiKit::Stretch(*home.node);
    home.mainMenu = home.node->AddComponent<MainMenu>();
    Node* backdrop = home.node->CreateChild("Backdrop");
    UiKit::Stretch(*backdrop);
    UiKit::AddPanel(*backdrop, UiKit::Night);
    home.mainPanel = BuildMainPanel(*home.node, catalogue);
    home.bookPanel = BuildBookPanel(*home.node, home.book, flow);
    home.bottomPanel = BuildBottomPanel(*home.node, home.bookPanel, home.defaultLayout, home.finishedLayout);
    home.mainMenu->Wire(home.mainPanel, home.bookPanel, home.bottomPanel);
    // The balances in the top-left corner, clear of the corner button and the developer one,
    // and beside them a word that they open the shop (between them and the corner button).
    MenuScreens::BuildWalletRow(*home.node, {24, 16}, recovery);
    Node* shopHint = home.node->CreateChild("ShopHint");
    // Covers x 296 to 566 and y 8 to 72 from the top-left corner. The wallet row starts at x 24,
    // so it has 272 units before it runs into this hint.
    UiKit::Pin(*shopHint, {0, 0}, {0, 0}, {0, 0}, {296, 8}, {270, 64});
    auto* shopHintText = AddLocalized(*shopHint, "Text", "SCN_HOME_SHOP_HINT", 19, UiKit::Parchment);
    shopHintText->SetAlignment(TextAnchor::MiddleLeft);
    shopHintText->SetWrap(true);
    shopHintText->SetRaycastTarget(false);
    return home;
}

// The menu component goes on before BuildShop, which wires the controls to it. The node is put to
// sleep at the end, so the shop starts closed.
ShopMenu* BuildShopScreen(Node& root, Timer* recovery) {
    Node* shopNode = root.CreateChild("ShopMenu");
    UiKit::Stretch(*shopNode);
    UiKit::AddPanel(*shopNode, UiKit::Night);
    auto* shop = shopNode->AddComponent<ShopMenu>();
    MenuScreens::BuildShop(*shopNode, *shop, recovery);
    shopNode->SetActive(false);
    return shop;
}

SettingsMenu* BuildSettingsScreen(Node& root) {
    Node* settingsNode = root.CreateChild("SettingsMenu");
    UiKit::Stretch(*settingsNode);
    UiKit::AddPanel(*settingsNode, UiKit::Night);
    auto* settings = settingsNode->AddComponent<SettingsMenu>();
    settings->SetOpenClip(MenuClips::Load(MenuClips::Open));
    settings->SetClips(MenuClips::Load(MenuClips::Tick), MenuClips::Load(MenuClips::Tick));
    MenuScreens::BuildSettings(*settingsNode, *settings);
    // Left awake: its first frame loads and applies the saved settings, then closes it.
    return settings;
}

// A popup's panel with its title, as child `name` of the popups.
Node* PopupFrame(Node& popups, std::string name, std::string_view titleKey) {
    // The title takes the top 30 percent of the popup, so the builders place their own content
    // below that: reward or price lines from about a third down, and the action buttons at 0.8.
    // The frame comes back awake; each builder hides it after wiring.
    Node* popup = popups.CreateChild(std::move(name));
    UiKit::Band(*popup, 0.1f, 0.3f, 0.9f, 0.68f);
    UiKit::AddPanel(*popup, UiKit::Panel);
    auto* title = AddLocalized(*popup, "Title", titleKey, 44, UiKit::Gold, 0, true);
    UiKit::Band(title->node(), 0.05f, 0.05f, 0.95f, 0.3f);
    title->SetWrap(true);
    return popup;
}

// `at` is a share of the popup, while `size` is in fixed units and does not shrink with it. As in
// BookButton, the button's built-in "Label" is hidden and localized words take its place.
Button* PopupButton(Node& popup, std::string name, std::string_view key, Vec2 at, Vec2 size) {
    Button* button = UiKit::AddButton(popup, std::move(name), "", at, size);
    button->node().FindChild("Label")->SetActive(false);
    AddLocalized(button->node(), "Words", key, 32, UiKit::Parchment, 8, true)->SetRaycastTarget(false);
    return button;
}

Button* PopupCloseButton(Node& popup) { return UiKit::AddButton(popup, "Close", "\u2715", {0.93f, 0.08f}, {72, 72}); }

// The crystal and the amount on offer.
Text* PopupRewardLine(Node& popup) {
    Node* line = popup.CreateChild("RewardLine");
    UiKit::Band(*line, 0.05f, 0.32f, 0.95f, 0.56f);
    Node* crystal = line->CreateChild("Crystal");
    UiKit::Band(*crystal, 0.28f, 0, 0.45f, 1);
    UiKit::AddText(*crystal, "\u25C6", 64, UiKit::Accent);
    // Starts empty; the popup that gets this text in Wire sets the amount. Left alignment keeps
    // the number next to the crystal whatever its length, as the crystal ends at 0.45 and the
    // number starts at 0.47.
    auto* value = UiKit::AddLabel(*line, "Reward", "", 64, UiKit::Parchment, 0, TextAnchor::MiddleLeft, true);
    UiKit::Band(value->node(), 0.47f, 0, 0.9f, 1);
    return value;
}

// What the popups pay with and load through.
struct PopupServices {
    // Null when BuildMenus finds no such root in the scene; the same goes for the flow.
    Wallet* wallet = nullptr;
    SceneManagement* flow = nullptr;
};

// Like the other popup builders, this hands over the services, builds the controls, wires them and
// puts the node to sleep last, so the popup has what it needs before it is first shown.
Node* BuildChapterFinishPopup(Node& popups, PopupServices services) {
    Node* finish = PopupFrame(popups, "ChapterFinishPopup", "SCN_FINISH_TITLE");
    auto* finishPopup = finish->AddComponent<ChapterFinishPopup>();
    finishPopup->Hand(services.wallet, services.flow);
    Text* finishReward = PopupRewardLine(*finish);
    // The two buttons stand 0.46 of the popup's width apart and are 260 wide, so the popup has to
    // be wider than 260 / 0.46, about 565 units, or they would overlap.
    Button* take = PopupButton(*finish, "Take", "SCN_FINISH_TAKE", {0.27f, 0.8f}, {260, 96});
    Button* twice = PopupButton(*finish, "Double", "SCN_FINISH_DOUBLE", {0.73f, 0.8f}, {260, 96});
    // The popup opens under the finger that tapped through the chapter's end.
    take->SetPressDelay(Button::AppearingPressDelay);
    twice->SetPressDelay(Button::AppearingPressDelay);
    finishPopup->Wire(PopupCloseButton(*finish), take, finishReward);
    finishPopup->SetDoubleRewardButton(twice);
    finish->SetActive(false);
    return finish;
}

Node* BuildRewardedPopup(Node& popups, PopupServices services) {
    Node* rewarded = PopupFrame(popups, "RewardedPopup", "SCN_REWARDED_TITLE");
    auto* rewardedPopup = rewarded->AddComponent<RewardedAdsPopup>();
    rewardedPopup->Hand(services.wallet, services.flow);
    Text* rewardedValue = PopupRewardLine(*rewarded);
    // Uses the same text key as the chapter reward's button, so a change to that entry in the
    // tables shows in both popups.
    Button* collect = PopupButton(*rewarded, "Take", "SCN_FINISH_TAKE", {0.27f, 0.8f}, {260, 96});
    Button* more = PopupButton(*rewarded, "More", "SCN_REWARDED_MORE", {0.73f, 0.8f}, {260, 96});
    rewardedPopup->Wire(PopupCloseButton(*rewarded), collect, rewardedValue);
    rewardedPopup->SetShowMoreAdsButton(more);
    rewarded->SetActive(false);
    return rewarded;
}

Node* BuildBuyChapterPopup(Node& popups, PopupServices services) {
    Node* buy = PopupFrame(popups, "BuyChapterPopup", "SCN_BUY_TITLE");
    auto* price = AddLocalized(*buy, "Price", "SCN_BUY_PRICE", 40, UiKit::Parchment, 0, true);
    UiKit::Band(price->node(), 0.05f, 0.35f, 0.95f, 0.6f);
    auto* buyPopup = buy->AddComponent<BuyChapterPopup>();
    buyPopup->Hand(services.wallet, services.flow);
    // C++ does not fix the order in which these two arguments are built, so either button may
    // become the earlier child. They sit at opposite ends of the popup and do not overlap, so the
    // drawing order between them makes no difference.
    buyPopup->Wire(PopupCloseButton(*buy), PopupButton(*buy, "Buy", "SCN_BUY_BUTTON", {0.5f, 0.8f}, {360, 96}));
    buy->SetActive(false);
    return buy;
}

// Needs the finished pointer to the book panel, which is why the home menu is built before the
// popups.
Node* BuildRestartPopup(Node& popups, BookPanel* bookPanel, PopupServices services) {
    Node* restart = PopupFrame(popups, "RestartPopup", "SCN_RESTART_TITLE");
    auto* restartPopup = restart->AddComponent<RestartPopup>();
    restartPopup->Hand(services.wallet, services.flow);
    restartPopup->Wire(PopupCloseButton(*restart),
                       PopupButton(*restart, "Restart", "SCN_RESTART_BUTTON", {0.5f, 0.8f}, {360, 96}), bookPanel);
    restart->SetActive(false);
    return restart;
}

// The popups over a dimmed menu: the chapter reward, the rewarded crystals, buying a chapter,
// restarting a book.
struct PopupsScreen {
    // Carries out just the popups that Menus exposes. The buying and restarting ones are known to
    // PopupsMenu alone.
    PopupsMenu* popups = nullptr;
    Node* chapterFinish = nullptr;
    Node* rewarded = nullptr;
};

PopupsScreen BuildPopups(Node& root, BookPanel* bookPanel, PopupServices services) {
    PopupsScreen screen;
    Node* popupsNode = root.CreateChild("PopupsMenu");
    UiKit::Stretch(*popupsNode);
    screen.popups = popupsNode->AddComponent<PopupsMenu>();
    // Created before the popups so that it lies under them; added later, it would darken the
    // popups as well as the menu behind.
    Node* dim = popupsNode->CreateChild("Dim");
    UiKit::Stretch(*dim);
    UiKit::AddPanel(*dim, {0.05f, 0.03f, 0.08f, 0.6f});
    screen.chapterFinish = BuildChapterFinishPopup(*popupsNode, services);
    screen.rewarded = BuildRewardedPopup(*popupsNode, services);
    Node* buy = BuildBuyChapterPopup(*popupsNode, services);
    Node* restart = BuildRestartPopup(*popupsNode, bookPanel, services);
    screen.popups->SetChapterFinishPopup(screen.chapterFinish);
    screen.popups->SetRewardedPopup(screen.rewarded);
    screen.popups->SetBuyChapterPopup(buy);
    screen.popups->SetRestartPopup(restart);
    // The parent sleeps and so does each popup inside it. To show one, both have to be switched
    // on, and waking the parent alone brings up just the dimmed background.
    popupsNode->SetActive(false);
    return screen;
}

// The overlay with the corner button, above every menu.
struct OverlayScreen {
    Node* node = nullptr;
    TopOverlayCanvas* overlay = nullptr;
    MorfedButton* corner = nullptr;
    Button* cornerButton = nullptr;
    Image* cornerIcon = nullptr;
};

// Takes the four screens because the corner button is wired to them, so it can be built only after
// them. Coming later under the same root also puts it above them.
OverlayScreen BuildOverlay(Node& root, MainPanel* mainPanel, BookPanel* bookPanel, ShopMenu* shop,
                           SettingsMenu* settings) {
    OverlayScreen screen;
    screen.node = root.CreateChild("TopOverlay");
    UiKit::Stretch(*screen.node);
    screen.overlay = screen.node->AddComponent<TopOverlayCanvas>();
    Node* corner = screen.node->CreateChild("MorfedButton");
    // Anchor and pivot are both the top-right corner, so the button covers 24 to 120 units in from
    // the right edge and 24 to 120 down from the top.
    UiKit::Pin(*corner, {1, 0}, {1, 0}, {1, 0}, {-24, 24}, {96, 96});
    screen.cornerButton = corner->AddComponent<Button>();
    // The button's own image is its icon; it starts on the carousel's settings gear.
    auto settingsIcon = UiKit::ShippedPicture("UI/icon_settings.png", "the menu corner button");
    auto homeIcon = UiKit::ShippedPicture("UI/icon_home.png", "the menu corner button");
    auto backIcon = UiKit::ShippedPicture("UI/icon_back.png", "the menu corner button");
    if (settingsIcon && homeIcon && backIcon) {
        auto* icon = corner->AddComponent<Image>();
        icon->SetSprite(settingsIcon);
        icon->SetColor(Color::White());
    } else {
        // Without all three a missing one would show as a bare square: keep the flat look.
        UiKit::AddPanel(*corner, UiKit::Accent);
        // Any icon that was found is dropped too, so the button gets either the full set or none.
        // A partial set would give it a picture on some screens and nothing on others.
        settingsIcon = homeIcon = backIcon = nullptr;
    }
    screen.corner = corner->AddComponent<MorfedButton>();
    screen.corner->WireScreens(mainPanel, bookPanel, shop, settings);
    screen.corner->SetSprites(settingsIcon, homeIcon, backIcon);
    screen.corner->SetBackClip(MenuClips::Load(MenuClips::Back));
    // Read back from the node because the image comes from a different branch above: added
    // directly with the icon, or made by AddPanel for the flat look.
    screen.cornerIcon = corner->GetComponent<Image>();
    return screen;
}

}  // namespace

namespace {

// Last under the menus' root, so it stands over every screen; it takes no presses.
Velmora2::UI::ToastView* BuildToast(Node& root) {
    // The view sits on the outer holder, while the group it is wired to is on the panel inside, so
    // the panel can be made invisible without putting the view itself to sleep.
    Node* holder = root.CreateChild("Toast");
    UiKit::Stretch(*holder);
    Node* panel = holder->CreateChild("Panel");
    UiKit::Place(*panel, {0.5f, 0.9f}, {640, 110});
    UiKit::AddPanel(*panel, UiKit::Accent)->SetRaycastTarget(false);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    Text* label = UiKit::AddLabel(*panel, "Label", "", 32, UiKit::Parchment, 16, TextAnchor::MiddleCenter, true);
    // With a margin of 16 on each side, the 640 by 110 panel leaves 608 by 78 for the words, so at
    // size 32 a longer message wraps into about two lines.
    label->SetWrap(true);
    label->SetRaycastTarget(false);
    auto* toast = holder->AddComponent<Velmora2::UI::ToastView>();
    toast->Wire(group, label);
    return toast;
}

}  // namespace

// Builds the whole menu tree under one sleeping root. The order of creation is also the drawing
// order: home, shop, settings, popups, overlay, developer layer, toast. It can run on its own: a
// null `catalogue` gives an empty carousel, and services that are not found are passed on as null.
PersistentLayer::Menus PersistentLayer::BuildMenus(Scene& scene, const BookCatalogue* catalogue, bool homeShown) {
    // The wallet and the scene flow are built first, as roots of the same scene (none in a layer
    // built alone, whose users then find the run's own).
    PopupServices services;
    // Stays null when there is no wallet; the counters then show no countdown.
    Timer* recovery = nullptr;
    if (Node* walletNode = scene.FindRoot("Wallet"))
        if ((services.wallet = walletNode->GetComponent<Wallet>())) recovery = services.wallet->TicketRecoveryTimer();
    if (Node* flowNode = scene.FindRoot(SceneFlowNode)) services.flow = flowNode->GetComponent<SceneManagement>();
    Node* root = SleepingRoot(scene, "Menus");
    root->AddComponent<Canvas>()->SetSortingOrder(MenusOrder);
    auto* router = root->AddComponent<MainUIRouter>();
    router->SetClips(MenuClips::Load(MenuClips::Open), MenuClips::Load(MenuClips::Open));

    HomeScreen home = BuildHome(*root, catalogue, recovery, services.flow);
    ShopMenu* shop = BuildShopScreen(*root, recovery);
    SettingsMenu* settings = BuildSettingsScreen(*root);
    const PopupsScreen popups = BuildPopups(*root, home.bookPanel, services);
    // The restart popup needs the book panel, and the book panel needs the popups. The circle is
    // broken by building the panel first, giving its pointer to the popups, and wiring the panel
    // here. Wiring it before this line would leave it without popups to open.
    home.book.popupsPanel = popups.popups;
    home.bookPanel->Wire(home.book);
    home.mainPanel->SetBookPanel(home.bookPanel);
    const OverlayScreen overlay = BuildOverlay(*root, home.mainPanel, home.bookPanel, shop, settings);
    // A run that starts in a chapter starts with every menu closed.
    overlay.node->SetActive(homeShown);
    // These are the two that need switching: the shop and the popups were put to sleep when built,
    // and the settings close themselves after their first frame.
    home.node->SetActive(homeShown);

    Menus menus;
    // Added after the overlay, so its open button is drawn above the other screens, and before the
    // toast, which has to stay on top.
    if (DebugMenu::ShownInThisRun()) menus.debug = MenuScreens::BuildDebug(*root, services.wallet, services.flow);
    menus.toast = BuildToast(*root);

    // The router must know its screens before the root wakes. With this line and the next swapped,
    // the whole canvas would wake while the router had nothing to route to.
    router->WireScreens(home.mainMenu, shop, settings, overlay.overlay, popups.popups, overlay.corner);
    root->SetActive(true);

    // What goes back are plain pointers into the tree, good for as long as the root and its
    // children stand.
    menus.root = root;
    menus.router = router;
    menus.mainMenu = home.mainMenu;
    menus.mainPanel = home.mainPanel;
    menus.bookPanel = home.bookPanel;
    menus.bottomPanel = home.bottomPanel;
    menus.shop = shop;
    menus.settings = settings;
    menus.popups = popups.popups;
    menus.overlay = overlay.overlay;
    menus.corner = overlay.corner;
    menus.cornerButton = overlay.cornerButton;
    menus.cornerIcon = overlay.cornerIcon;
    menus.defaultLayout = home.defaultLayout;
    menus.finishedLayout = home.finishedLayout;
    menus.chapterFinishPopup = popups.chapterFinish;
    menus.rewardedPopup = popups.rewarded;
    return menus;
}
