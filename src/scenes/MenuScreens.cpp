/*
 * Builds the menus in code as trees of nodes with components. The small helpers each make one
 * heading, slider, button, tab or row; the public builders place these and then wire them into the
 * menu the caller passes in or, for the debug menu, into one made here. Places are mostly
 * fractions of the parent, given as left, top, right, bottom with 0 at the top. The recovery
 * timer, the wallet and the scene flow come from the caller and are only handed on. Panels and
 * pages that start hidden are switched off after their children are built.
 */
#include "scenes/MenuScreens.h"

#include <string>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "economy/CrystalMoving.h"
#include "economy/CrystalsRewarded.h"
#include "economy/Timer.h"
#include "platform/audio/AudioClip.h"
#include "scenes/MenuClips.h"
#include "platform/render/Texture.h"
#include "ui/AddCrystalsButton.h"
#include "ui/AddTicketsButton.h"
#include "ui/CrystalsWalletView.h"
#include "ui/OpenShopButton.h"
#include "ui/RemoveTicketButton.h"
#include "ui/AdditionalLanguageBlock.h"
#include "ui/SettingsMenu.h"
#include "ui/ShopMenu.h"
#include "ui/ShopTabButton.h"
#include "ui/ShopTabSwitcher.h"
#include "ui/TicketsWalletView.h"
#include "ui/TimerView.h"
#include "ui/WalletView.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scenes/UiKit.h"
#include "ui/IngameMenu.h"
#include "ui/OpenSettingsButton.h"
#include "ui/SkinShop.h"
#include "ui/DebugMenu.h"

using namespace platform;
using Velmora2::UI::DebugMenu;
using Velmora2::UI::AdditionalLanguageBlock;
using Velmora2::UI::LanguageButton;
using Velmora2::UI::LanguageToggle;
using Velmora2::UI::SettingsMenu;

namespace {

// Spans 8 to 92 percent of the parent's width. A caller that needs it narrower sets the band again
// on the returned text's node, as the settings titles do to stay clear of the corner button.
LocalizedText* Heading(Node& parent, std::string name, std::string_view key, float top, float bottom, int size = 40,
                       Color color = UiKit::Parchment, TextAnchor alignment = TextAnchor::MiddleLeft) {
    Node* node = parent.CreateChild(std::move(name));
    UiKit::Band(*node, 0.08f, top, 0.92f, bottom);
    auto* text = node->AddComponent<LocalizedText>();
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(alignment);
    text->SetKey(key);
    return text;
}

// A 0..10 slider in whole steps: track, gold fill, round handle.
Slider* VolumeSlider(Node& parent, std::string name, float top, float bottom) {
    Node* track = parent.CreateChild(std::move(name));
    UiKit::Band(*track, 0.10f, top, 0.90f, bottom);
    UiKit::AddPanel(*track, UiKit::Panel);
    // The track is a thin band, so its reach is asked for in units: its share of the height times
    // 1280. The music slider runs from 0.235 to 0.265, which is 0.03 and gives about 38 units.
    UiKit::ReachAtLeast(*track, {0, (bottom - top) * 1280});
    Node* fill = track->CreateChild("Fill");
    UiKit::Stretch(*fill);
    UiKit::AddPanel(*fill, UiKit::Gold)->SetRaycastTarget(false);
    Node* handle = track->CreateChild("Handle");
    UiKit::Pin(*handle, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {44, 20});
    // The thumb takes presses too: at either end half of it stands past the track.
    UiKit::AddPanel(*handle, UiKit::Accent);
    UiKit::ReachAtLeast(*handle, {44, 20});
    auto* slider = track->AddComponent<Slider>();
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    // Set without notice, so that building the screen is not taken for a change of volume.
    slider->SetValueWithoutNotify(10);
    return slider;
}

// A rose button whose label follows the language.
Button* LocalizedButton(Node& parent, std::string name, std::string_view key, Vec2 anchor, Vec2 size,
                        int fontSize = 32) {
    Button* button = UiKit::AddButton(parent, std::move(name), "", anchor, size);
    // AddButton brings a plain label of its own, which does not follow the language. It is
    // switched off and not removed, so a search for "Label" under such a button finds the hidden
    // one; the visible words are in "Text".
    button->node().FindChild("Label")->SetActive(false);
    Node* label = button->node().CreateChild("Text");
    UiKit::Stretch(*label, 8);
    auto* text = label->AddComponent<LocalizedText>();
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(fontSize);
    text->SetColor(UiKit::Parchment);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetKey(key);
    // The words lie over the button, so they must let the tap through to it.
    text->SetRaycastTarget(false);
    return button;
}

// A one-colour picture for the looks of the shop's tab buttons.
std::shared_ptr<Texture> Swatch(Color c, std::string name) {
    // Channels must lie in 0 to 1, as nothing clamps them. The added half rounds to the nearest
    // step: 0.5 gives 127.5 and becomes 128, while 0.22 gives 56.1 and becomes 56.
    const auto byte = [](float v) { return static_cast<uint8_t>(v * 255 + 0.5f); };
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    return Texture::FromPixels(2, 2, rgba.data(), std::move(name));
}

// One flying piece of an income: a glyph of the currency.
Prefab PieceTemplate(std::string glyph, Color color) {
    // The template is a function that dresses the node it is given. It holds its own glyph and
    // colour, so it can be kept after this call returns. Tickets fly with CrystalMoving as well.
    return [glyph = std::move(glyph), color](Node& piece) {
        UiKit::Place(piece, {0.5f, 0.5f}, {44, 44});
        UiKit::AddText(piece, glyph, 40, color)->SetRaycastTarget(false);
        piece.AddComponent<Velmora2::UI::CrystalMoving>();
    };
}

// A counter's pill: the glyph, then the number.
Text* CounterPill(Node& parent, std::string name, std::string_view glyph, Color glyphColor, float left, float width,
                  float height) {
    // Returns the number's text, not the pill; callers reach the pill as the parent of the text's
    // node. With height 48 and width 120 the icon runs from 6 to 48 and the number from 50 to 112.
    // The glyph is then size 28 and the number 26, as the casts drop the fractions.
    Node* pill = parent.CreateChild(std::move(name));
    UiKit::Pin(*pill, {0, 0}, {0, 0}, {0, 0}, {left, 0}, {width, height});
    UiKit::AddPanel(*pill, UiKit::Panel);
    Node* icon = pill->CreateChild("Icon");
    UiKit::Inset(*icon, 6, 0, width - height, 0);
    UiKit::AddText(*icon, glyph, static_cast<int>(height * 0.6f), glyphColor)->SetRaycastTarget(false);
    Text* count = UiKit::AddLabel(*pill, "Count", "", static_cast<int>(height * 0.55f), UiKit::Parchment, 0,
                                  TextAnchor::MiddleLeft, true);
    UiKit::Inset(count->node(), height + 2, 0, 8, 0);
    count->SetRaycastTarget(false);
    return count;
}

// The words before a countdown, shown only while the countdown is (a TimerView hides its own
// text and background alone).
class TimerCaption : public Component {
public:
    void Wire(Timer* timer, Text* caption) {
        _timer = timer;
        _caption = caption;
    }

protected:
    // Asks the timer at every update, so no event has to be connected. With no timer the caption
    // is hidden. Only the text is switched off, not its node.
    void Update() override {
        const Timer* timer = _timer.get();
        if (Text* caption = _caption.get()) caption->SetEnabled(timer && timer->IsRunning());
    }

private:
    Ref<Timer> _timer;
    Ref<Text> _caption;
};

constexpr const char* CrystalGlyph = "\u25C6";
constexpr const char* TicketGlyph = "\u2736";

}  // namespace

// The row is 260 wide: crystals from 0 to 120, a gap of 10, tickets from 130 to 260, so a change
// to one width has to be carried through the others. `recovery` is the caller's timer, and only
// the countdown under the tickets uses it.
Node* MenuScreens::BuildWalletRow(Node& parent, Vec2 corner, Timer* recovery) {
    constexpr float Height = 48;
    Node* row = parent.CreateChild("WalletView");
    UiKit::Pin(*row, {0, 0}, {0, 0}, {0, 0}, corner, {260, Height});
    row->AddComponent<Velmora2::UI::WalletView>();

    Text* crystals = CounterPill(*row, "Crystals", CrystalGlyph, UiKit::Accent, 0, 120, Height);
    // The wallet view and the tap belong to the whole pill, hence the step from the number up to
    // its parent.
    Node* crystalsNode = crystals->node().parent();
    auto* crystalsView = crystalsNode->AddComponent<Velmora2::UI::CrystalsWalletView>();
    crystalsView->Wire(PieceTemplate(CrystalGlyph, UiKit::Accent), crystals, MenuClips::Load(MenuClips::Landing));

    Text* tickets = CounterPill(*row, "Tickets", TicketGlyph, UiKit::Gold, 130, 130, Height);
    Node* ticketsNode = tickets->node().parent();
    ticketsNode->AddComponent<Velmora2::UI::TicketsWalletView>()->Wire(PieceTemplate(TicketGlyph, UiKit::Gold), tickets);

    // A tap on a counter opens the shop on its currency; its back returns here.
    crystalsNode->AddComponent<Button>();
    crystalsNode->AddComponent<Velmora2::UI::OpenShopButton>()->Configure(Velmora2::UI::OpenedShopTab::Crystals, false);
    ticketsNode->AddComponent<Button>();
    ticketsNode->AddComponent<Velmora2::UI::OpenShopButton>()->Configure(Velmora2::UI::OpenedShopTab::Tickets, false);

    // Under the ticket counter while a ticket is on its way.
    Node* countdown = ticketsNode->CreateChild("Countdown");
    // Hangs from the pill's lower edge: as wide as the pill, starting 2 units below it and 26
    // high. As a child of the ticket pill it moves and hides with it.
    UiKit::Pin(*countdown, {0, 1}, {1, 1}, {0.5f, 0}, {0, 2}, {0, 26});
    Image* background = UiKit::AddPanel(*countdown, UiKit::Night);
    background->SetRaycastTarget(false);
    Text* time = UiKit::AddLabel(*countdown, "Time", "", 20, UiKit::Gold);
    time->SetRaycastTarget(false);
    // C++ takes one backslash of each pair, so the pattern reaches the view with one before each
    // colon. The background is handed over too, so that the view can hide it together with the
    // time.
    countdown->AddComponent<Velmora2::UI::TimerView>()->Wire(recovery, "hh\\:mm\\:ss", time, background);
    return row;
}

namespace {

// A tab of the shop: the button over `content`, its words a localized label.
Velmora2::UI::ShopTabButton* ShopTab(Node& tabs, const char* name, std::string_view key, float left, float right,
                                     Node* content) {
    Node* node = tabs.CreateChild(name);
    UiKit::Band(*node, left, 0, right, 1);
    UiKit::AddPanel(*node, Color::White());
    node->AddComponent<Button>();
    Node* label = node->CreateChild("Text");
    UiKit::Stretch(*label, 8);
    auto* text = label->AddComponent<LocalizedText>();
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(34);
    text->SetColor(UiKit::Parchment);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetKey(key);
    text->SetRaycastTarget(false);
    // Ties the tab to its page. Which tab is open and how it looks is left to the ShopTabSwitcher
    // that BuildShop wires.
    auto* button = node->AddComponent<Velmora2::UI::ShopTabButton>();
    button->SetTargetContent(content);
    return button;
}

// What both pages of the shop show at the top: a line of text and the balance of one currency.
struct ShopPage {
    Node* node = nullptr;
    Node* balance = nullptr;  // the wallet view of the currency goes here
    Text* count = nullptr;
};

ShopPage BuildShopPage(Node& page, const char* name, std::string_view textKey, const char* glyph, Color glyphColor) {
    ShopPage shop;
    shop.node = page.CreateChild(name);
    UiKit::Stretch(*shop.node);
    Heading(*shop.node, "Text", textKey, 0.04f, 0.24f, 32, UiKit::Parchment, TextAnchor::MiddleCenter)->SetWrap(true);
    // No wallet view is added here, since crystals and tickets use different classes; BuildShop
    // puts the right one on this node and wires it to `count`.
    shop.balance = shop.node->CreateChild("Balance");
    UiKit::Band(*shop.balance, 0.2f, 0.28f, 0.8f, 0.42f);
    Node* icon = shop.balance->CreateChild("Icon");
    UiKit::Band(*icon, 0, 0, 0.35f, 1);
    UiKit::AddText(*icon, glyph, 80, glyphColor);
    shop.count = UiKit::AddLabel(*shop.balance, "Count", "", 72, UiKit::Parchment, 0, TextAnchor::MiddleLeft, true);
    UiKit::Band(shop.count->node(), 0.38f, 0, 1, 1);
    return shop;
}

// The daily crystals for a watched video.
void BuildDailyCrystals(Node& crystals) {
    using namespace Velmora2::UI;
    Node* daily = crystals.CreateChild("DailyCrystals");
    UiKit::Band(*daily, 0.06f, 0.5f, 0.94f, 0.94f);
    UiKit::AddPanel(*daily, UiKit::Night);
    Heading(*daily, "Text", "SCN_SHOP_VIDEO_TEXT", 0.04f, 0.42f, 30, UiKit::Parchment, TextAnchor::MiddleCenter)
        ->SetWrap(true);
    Text* remain = UiKit::AddLabel(*daily, "Remain", "", 30, UiKit::Gold);
    UiKit::Band(remain->node(), 0.1f, 0.42f, 0.9f, 0.58f);
    Button* watch = LocalizedButton(*daily, "Watch", "SCN_SHOP_VIDEO_BUTTON", {0.5f, 0.8f}, {440, 96});
    auto* rewarded = daily->AddComponent<CrystalsRewarded>();
    // After the widget, so a refill its timer completes on waking is heard.
    Timer* dailyTimer = daily->AddComponent<Timer>();
    dailyTimer->SetTimerKey(ConstantKeys::TimerKeys::RewardedTimer);
    // Wired last, because the timer it needs could only be added after the widget itself. `remain`
    // is handed over empty.
    rewarded->Wire(dailyTimer, watch, remain);
}

// The time to the next free ticket on `recovery`.
void BuildNextTicket(Node& tickets, Timer* recovery) {
    using namespace Velmora2::UI;
    // Two components follow the same timer: TimerView has the time and its background,
    // TimerCaption the words above them. Without the second the words would stay on screen with no
    // countdown under them.
    Node* next = tickets.CreateChild("NextTicket");
    UiKit::Band(*next, 0.06f, 0.5f, 0.94f, 0.7f);
    Image* nextBackground = UiKit::AddPanel(*next, UiKit::Night);
    auto* caption =
        Heading(*next, "Label", "SCN_SHOP_NEXT_TICKET", 0.05f, 0.5f, 28, UiKit::Parchment, TextAnchor::MiddleCenter);
    caption->SetWrap(true);
    Text* nextTime = UiKit::AddLabel(*next, "Time", "", 44, UiKit::Gold, 0, TextAnchor::MiddleCenter, true);
    UiKit::Band(nextTime->node(), 0.05f, 0.5f, 0.95f, 0.95f);
    next->AddComponent<TimerView>()->Wire(recovery, "hh\\:mm\\:ss", nextTime, nextBackground);
    next->AddComponent<TimerCaption>()->Wire(recovery, caption);
}

}  // namespace

// Puts together the strip of tabs, a common panel and the two currency pages on it. Both pages
// fill the same place, so only one should show at a time. They are built before the tabs because
// each tab takes its page. `recovery` goes on to the next-ticket countdown and can be the same
// timer the wallet row uses.
void MenuScreens::BuildShop(Node& screen, Velmora2::UI::ShopMenu& menu, Timer* recovery) {
    using namespace Velmora2::UI;
    Heading(screen, "Title", "SCN_SHOP_TITLE", 0.06f, 0.13f, 56, UiKit::Gold, TextAnchor::MiddleCenter);

    // The tabs overlap a little, so the one drawn last (the open one) lies over the other.
    Node* tabs = screen.CreateChild("Tabs");
    UiKit::Band(*tabs, 0.06f, 0.16f, 0.94f, 0.23f);
    Node* page = screen.CreateChild("Page");
    UiKit::Band(*page, 0.06f, 0.23f, 0.94f, 0.86f);
    UiKit::AddPanel(*page, UiKit::Panel);

    const ShopPage crystals = BuildShopPage(*page, CrystalsContent, "SCN_SHOP_CRYSTALS_TEXT", CrystalGlyph, UiKit::Accent);
    crystals.balance->AddComponent<CrystalsWalletView>()->Wire(PieceTemplate(CrystalGlyph, UiKit::Accent),
                                                               crystals.count, MenuClips::Load(MenuClips::Landing));
    BuildDailyCrystals(*crystals.node);

    const ShopPage tickets = BuildShopPage(*page, TicketsContent, "SCN_SHOP_TICKETS_TEXT", TicketGlyph, UiKit::Gold);
    tickets.balance->AddComponent<TicketsWalletView>()->Wire(PieceTemplate(TicketGlyph, UiKit::Gold), tickets.count);
    BuildNextTicket(*tickets.node, recovery);

    ShopTabButton* crystalTab = ShopTab(*tabs, CrystalsTab, "SCN_SHOP_TAB_CRYSTALS", 0.0f, 0.52f, crystals.node);
    ShopTabButton* ticketsTab = ShopTab(*tabs, TicketsTab, "SCN_SHOP_TAB_TICKETS", 0.48f, 1.0f, tickets.node);
    auto* switcher = tabs->AddComponent<ShopTabSwitcher>();
    switcher->Wire(crystalTab, ticketsTab, Swatch(UiKit::Accent, "shop tab opened"), Swatch({0.30f, 0.22f, 0.40f, 1}, "shop tab closed"));
    menu.SetTabSwitcher(switcher);
    // Comes last, when the switcher has both tabs and their pages, so that the shop starts in a
    // known state with the crystals open.
    switcher->OpenCrystalTab();
}

// One layer holds two parts: the small button that opens the menu, and the menu itself, which is
// handed back closed. The wallet goes to the three currency buttons and `flow` to the one that
// finishes the chapter.
DebugMenu* MenuScreens::BuildDebug(Node& menusRoot, Wallet* wallet, SceneManagement* flow) {
    Node* layer = menusRoot.CreateChild(DebugNode);
    UiKit::Stretch(*layer);
    // Top centre: the corners hold the chapter's home button and menus.
    Button* open = LocalizedButton(*layer, "OpenDebugMenuButton", "SCN_DEBUG_OPEN", {0.5f, 0}, {150, 56}, 26);
    UiKit::ReachAtLeast(open->node(), {150, 56});
    // With the anchor at the top centre and the pivot moved to the button's own top edge, the
    // offset puts that edge 24 units below the top of the layer.
    RectLayout& o = open->node().rect();
    o.pivot = {0.5f, 0};
    o.anchoredPosition = {0, 24};
    open->node().AddComponent<Velmora2::UI::OpenDebugMenuButton>();

    Node* menuNode = layer->CreateChild("DebugMenu");
    UiKit::Stretch(*menuNode);
    UiKit::AddPanel(*menuNode, {0.05f, 0.03f, 0.08f, 0.6f});
    // Made before the panel's buttons, since their click handlers hold this pointer; the panel is
    // handed over by SetDebugPanel once it is filled.
    auto* menu = menuNode->AddComponent<DebugMenu>();
    Node* panel = menuNode->CreateChild("DebugPanel");
    UiKit::Band(*panel, 0.1f, 0.22f, 0.9f, 0.78f);
    // Opaque: the home screen's titles would show through its own.
    UiKit::AddPanel(*panel, {UiKit::Panel.r, UiKit::Panel.g, UiKit::Panel.b, 1});
    Node* title = panel->CreateChild("Title");
    UiKit::Band(*title, 0.05f, 0.02f, 0.95f, 0.14f);
    auto* titleText = title->AddComponent<LocalizedText>();
    titleText->SetFont(UiKit::BoldFont);
    titleText->SetFontSize(48);
    titleText->SetColor(UiKit::Gold);
    titleText->SetAlignment(TextAnchor::MiddleCenter);
    titleText->SetKey("SCN_DEBUG_TITLE");
    const Vec2 size{460, 92};
    Button* finish = LocalizedButton(*panel, "FinishChapter", "SCN_DEBUG_FINISH", {0.5f, 0.24f}, size);
    finish->node().AddComponent<Velmora2::UI::DebugFinishChapterButton>()->SetSceneFlow(flow);
    // The menu gets out of the way of the home screen the finish leads to.
    finish->onClick.Add(*menu, [menu] { menu->Close(); });
    LocalizedButton(*panel, "AddCrystals", "SCN_DEBUG_CRYSTALS", {0.5f, 0.41f}, size)
        ->node()
        .AddComponent<Velmora2::UI::AddCrystalsButton>()
        ->SetWallet(wallet);
    LocalizedButton(*panel, "AddTicket", "SCN_DEBUG_TICKETS", {0.5f, 0.58f}, size)
        ->node()
        .AddComponent<Velmora2::UI::AddTicketsButton>()
        ->SetWallet(wallet);
    LocalizedButton(*panel, "RemoveTicket", "SCN_DEBUG_NO_TICKET", {0.5f, 0.75f}, size)
        ->node()
        .AddComponent<Velmora2::UI::RemoveTicketButton>()
        ->SetWallet(wallet);
    Button* close = LocalizedButton(*panel, "Close", "SCN_DEBUG_CLOSE", {0.5f, 0.91f}, {300, UiKit::FingerSide});
    close->onClick.Add(*menu, [menu] { menu->Close(); });
    menu->SetDebugPanel(panel);
    // Panel and menu are switched off separately, so switching on the menu's node alone would
    // bring back the dimmed backdrop but not the panel.
    panel->SetActive(false);
    menuNode->SetActive(false);
    return menu;
}

// `hidden` is a copy, so adding the groups of the four controls leaves the caller's list as it
// was. The menu button stands at 24 and the others below it in steps of 112: 136, 248 and 360.
void MenuScreens::BuildIngameMenu(Node& parent, std::vector<CanvasGroup*> hidden) {
    auto round = [&](std::string name, float top, Color color, std::string_view glyph) {
        return UiKit::AddGlyphButton(parent, std::move(name), top, color, glyph);
    };
    Button* share = round("ShareButton", 136, UiKit::Accent, "\u2197");
    share->node().AddComponent<Velmora2::UI::ShareButton>();
    Button* settings = round("SettingsButton", 248, UiKit::Accent, "\u2699");
    settings->node().AddComponent<Velmora2::UI::OpenSettingsButton>();
    Button* wardrobe = round("WardrobeButton", 360, UiKit::Accent, "\u2727");
    wardrobe->node().AddComponent<Velmora2::UI::CustomizationButton>();
    Button* toggle = round("IngameMenuButton", 24, UiKit::Panel, "\u2630");
    // Each control carries its own group: a group over the whole screen would catch every tap.
    for (Button* control : {share, settings, wardrobe, toggle})
        hidden.push_back(control->node().AddComponent<CanvasGroup>());
    // Handed over only now, with all four groups in the list; earlier, it would lack those added
    // afterwards.
    share->node().GetComponent<Velmora2::UI::ShareButton>()->SetTempHidedUIs(hidden);
    toggle->node().AddComponent<OpenIngameAdditionalMenuButton>()->Wire(share, settings, wardrobe);
}

namespace {

// Under the toggles: the current language's picture and a round button per language with its
// picture, RU, EN, ES.
void BuildLanguageBlock(Node& screen, SettingsMenu& menu) {
    Node* block = screen.CreateChild("LanguageBlock");
    UiKit::Band(*block, 0.06f, 0.602f, 0.94f, 0.673f);
    Node* current = block->CreateChild("Current");
    UiKit::Band(*current, 0.01f, 0.05f, 0.2f, 0.95f);
    Image* currentImage = UiKit::AddPanel(*current, Color::White());
    currentImage->SetPreserveAspect(true);
    currentImage->SetRaycastTarget(false);
    // The code serves as part of the node's name, as part of the picture's file name and as the
    // label: "RU" leads to "Language_RU" and "UI/language_RU.png". A language added here needs a
    // picture of that name and room in the row.
    static constexpr std::pair<ConstantKeys::Languages, const char*> kLanguages[] = {
        {ConstantKeys::Languages::RU, "RU"}, {ConstantKeys::Languages::EN, "EN"}, {ConstantKeys::Languages::ES, "ES"}};
    std::vector<LanguageButton*> buttons;
    for (size_t i = 0; i < std::size(kLanguages); ++i) {
        const auto& [language, code] = kLanguages[i];
        Node* node = block->CreateChild(std::string("Language_") + code);
        // Steps of 0.24 with buttons 0.2 wide: they start at 0.3, 0.54 and 0.78, and the last ends
        // at 0.98. A fourth would start at 1.02, outside the block.
        const float left = 0.3f + static_cast<float>(i) * 0.24f;
        UiKit::Band(*node, left, 0, left + 0.2f, 1);
        UiKit::AddPanel(*node, UiKit::Panel);
        node->AddComponent<Button>();
        auto picture = UiKit::ShippedPicture(std::string("UI/language_") + code + ".png", "language picture");
        Node* flag = node->CreateChild("Picture");
        UiKit::Band(*flag, 0.06f, 0.15f, 0.46f, 0.85f);
        Image* flagImage = UiKit::AddPanel(*flag, Color::White());
        flagImage->SetSprite(picture);
        flagImage->SetPreserveAspect(true);
        flagImage->SetRaycastTarget(false);
        Text* label = UiKit::AddLabel(*node, "Code", code, 30, UiKit::Parchment, 0, TextAnchor::MiddleCenter, true);
        UiKit::Band(label->node(), 0.48f, 0, 0.98f, 1);
        label->SetRaycastTarget(false);
        auto* button = node->AddComponent<LanguageButton>();
        button->Wire(language, picture);
        buttons.push_back(button);
    }
    block->AddComponent<AdditionalLanguageBlock>()->Wire(std::move(buttons), &menu, currentImage);
}

}  // namespace

// Lays out the first page from top to bottom, then gives the menu its sliders, toggles and buttons
// in one call once they all exist. The bands are shares of the whole screen node, so moving one
// row means checking its neighbours for overlap, among them the language block at 0.602 to 0.673.
void MenuScreens::BuildSettings(Node& screen, SettingsMenu& menu) {
    // Clear of the corner button on the right, and centred.
    auto* title = Heading(screen, "Title", "SCN_SETTINGS_TITLE", 0.05f, 0.13f, 64, UiKit::Gold, TextAnchor::MiddleCenter);
    UiKit::Band(title->node(), 0.18f, 0.05f, 0.82f, 0.13f);

    Heading(screen, "MusicHeading", "SCN_SETTINGS_MUSIC", 0.17f, 0.22f);
    // Shares the heading's band: the heading is set to the left and the value to the right, so the
    // two read as one line. The text goes to the menu empty.
    Text* musicText = UiKit::AddLabel(screen, "MusicValue", "", 34, UiKit::Parchment, 0, TextAnchor::MiddleRight);
    UiKit::Band(musicText->node(), 0.08f, 0.17f, 0.92f, 0.22f);
    Slider* music = VolumeSlider(screen, MusicSlider, 0.235f, 0.265f);

    Heading(screen, "EffectsHeading", "SCN_SETTINGS_EFFECTS", 0.31f, 0.36f);
    Text* effectsText = UiKit::AddLabel(screen, "EffectsValue", "", 34, UiKit::Parchment, 0, TextAnchor::MiddleRight);
    UiKit::Band(effectsText->node(), 0.08f, 0.31f, 0.92f, 0.36f);
    Slider* effects = VolumeSlider(screen, EffectsSlider, 0.375f, 0.405f);

    Heading(screen, "LanguageHeading", "SCN_SETTINGS_LANGUAGE", 0.45f, 0.50f);
    Node* languages = screen.CreateChild("Languages");
    UiKit::Band(*languages, 0.06f, 0.52f, 0.94f, 0.60f);
    auto* group = languages->AddComponent<ToggleGroup>();
    // Each language is named in its own tongue, so a player can find theirs in any language.
    struct Choice {
        ConstantKeys::Languages language;
        const char* code;
        const char* name;
    };
    static constexpr Choice kChoices[] = {{ConstantKeys::Languages::RU, "RU", "Русский"},
                                          {ConstantKeys::Languages::EN, "EN", "English"},
                                          {ConstantKeys::Languages::ES, "ES", "Español"}};
    std::vector<LanguageToggle*> toggles;
    for (size_t i = 0; i < std::size(kChoices); ++i) {
        const Choice& c = kChoices[i];
        Node* node = languages->CreateChild(std::string(LanguageTogglePrefix) + c.code);
        // Each toggle gets a third of the row, with 0.01 left free on both sides: the second runs
        // from about 0.343 to 0.657.
        const float left = static_cast<float>(i) / 3;
        UiKit::Band(*node, left + 0.01f, 0, left + 1.0f / 3 - 0.01f, 1);
        UiKit::AddPanel(*node, UiKit::Panel);
        Node* mark = node->CreateChild("Checkmark");
        UiKit::Stretch(*mark);
        Image* markImage = UiKit::AddPanel(*mark, UiKit::Accent);
        markImage->SetRaycastTarget(false);
        UiKit::AddLabel(*node, "Label", c.name, 34, UiKit::Parchment, 6, TextAnchor::MiddleCenter, true)
            ->SetRaycastTarget(false);
        auto* toggle = node->AddComponent<Toggle>();
        toggle->SetGraphic(markImage);
        // Off, and without notice, before the toggle joins its group: building the screen must not
        // pick a language.
        toggle->SetIsOnWithoutNotify(false);
        toggle->SetGroup(group);
        auto* languageToggle = node->AddComponent<LanguageToggle>();
        languageToggle->Wire(c.language, toggle);
        toggles.push_back(languageToggle);
    }

    BuildLanguageBlock(screen, menu);

    Button* privacy = LocalizedButton(screen, "PrivacyButton", "SCN_SETTINGS_PRIVACY", {0.5f, 0.72f}, {560, 100});
    Button* otherGame =
        LocalizedButton(screen, "OtherGameButton", "SCN_SETTINGS_OTHER_GAME", {0.5f, 0.82f}, {560, 100});
    menu.Wire(music, musicText, effects, effectsText, toggles, privacy, otherGame);
    // Built last so that the page lies over the controls above; one added after it would show on
    // top of the open page.
    BuildComfortPage(screen, menu);
}

namespace {

// One row of the reading page: its name on the left and a check box on the right.
Toggle* ComfortSwitch(Node& page, std::string name, std::string_view key, float top, float bottom) {
    Node* row = page.CreateChild(std::move(name));
    UiKit::Band(*row, 0.06f, top, 0.94f, bottom);
    // Only this panel takes taps. Label, box, mark and tick all let them through, so a press
    // anywhere on the row reaches the toggle.
    UiKit::AddPanel(*row, UiKit::Panel);
    Node* label = row->CreateChild("Label");
    UiKit::Band(*label, 0.04f, 0, 0.76f, 1);
    auto* text = label->AddComponent<LocalizedText>();
    text->SetFont(UiKit::BoldFont);
    text->SetFontSize(30);
    text->SetColor(UiKit::Parchment);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetKey(key);
    text->SetRaycastTarget(false);
    // The box is square on every screen shape: a fixed size at the row's right end.
    Node* box = row->CreateChild("Box");
    UiKit::Pin(*box, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {64, 64});
    UiKit::AddPanel(*box, UiKit::Night)->SetRaycastTarget(false);
    Node* mark = box->CreateChild("Checkmark");
    UiKit::Stretch(*mark, 10);
    Image* markImage = UiKit::AddPanel(*mark, UiKit::Accent);
    markImage->SetRaycastTarget(false);
    UiKit::AddLabel(*mark, "Tick", "\u2713", 30, UiKit::Parchment, 0, TextAnchor::MiddleCenter, true)
        ->SetRaycastTarget(false);
    // The whole row takes the tap.
    auto* toggle = row->AddComponent<Toggle>();
    toggle->SetGraphic(markImage);
    return toggle;
}

// A row of choices of which one is on: its heading, then one button per choice.
// `slots`: where each choice stands from the left (by default in the order of `keys`).
std::vector<Toggle*> ComfortChoices(Node& page, std::string name, std::string_view heading,
                                    std::vector<std::string_view> keys, float top, float bottom,
                                    std::vector<size_t> slots = {}) {
    // Uses `name` before the next line moves it away, so the order of the two must stay. The
    // heading takes 0.05 of the page and 0.005 stays free: for a top of 0.50 and a bottom of 0.62
    // the buttons run from 0.555 to 0.62.
    Heading(page, name + "Heading", heading, top, top + 0.05f, 34);
    Node* row = page.CreateChild(std::move(name));
    UiKit::Band(*row, 0.04f, top + 0.055f, 0.96f, bottom);
    auto* group = row->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    // `slots`, when given, must have an entry for each key, running from 0 to the number of keys
    // less one with none twice; otherwise buttons would cover each other or leave the row.
    const float share = 1.0f / static_cast<float>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        Node* node = row->CreateChild("Choice_" + std::to_string(i));
        // With four choices each share is 0.25. A key in slot 3 starts at 0.75 and, with 0.006
        // free on both sides, covers 0.756 to 0.994.
        const float left = static_cast<float>(slots.empty() ? i : slots[i]) * share;
        UiKit::Band(*node, left + 0.006f, 0, left + share - 0.006f, 1);
        UiKit::AddPanel(*node, UiKit::Panel);
        UiKit::ReachAtLeast(*node, {0, (bottom - top - 0.055f) * 1280});
        Node* mark = node->CreateChild("Checkmark");
        UiKit::Stretch(*mark);
        Image* markImage = UiKit::AddPanel(*mark, UiKit::Accent);
        markImage->SetRaycastTarget(false);
        Node* label = node->CreateChild("Label");
        UiKit::Stretch(*label, 2);
        auto* text = label->AddComponent<LocalizedText>();
        text->SetFont(UiKit::BoldFont);
        text->SetFontSize(22);
        text->SetColor(UiKit::Parchment);
        text->SetAlignment(TextAnchor::MiddleCenter);
        text->SetKey(keys[i]);
        text->SetRaycastTarget(false);
        auto* toggle = node->AddComponent<Toggle>();
        toggle->SetGraphic(markImage);
        toggle->SetIsOnWithoutNotify(false);
        toggle->SetGroup(group);
        // Kept in the order of `keys`, not of the places on screen, so an index into the result
        // means the same choice however `slots` arranges them.
        toggles.push_back(toggle);
    }
    return toggles;
}

}  // namespace

// Makes the button on the first page and the page it opens, both children of the same screen.
// Opening and going back only switch the page on and off; its controls stay built, and the first
// page is left active underneath.
void MenuScreens::BuildComfortPage(Node& screen, SettingsMenu& menu) {
    Button* open = LocalizedButton(screen, ReadingButton, "CMF_SET_OPEN", {0.5f, 0.92f}, {560, 100});
    Node* page = screen.CreateChild(ComfortPage);
    UiKit::Stretch(*page);
    // Opaque: it lies over the first page.
    UiKit::AddPanel(*page, UiKit::Night);
    auto* title = Heading(*page, "Title", "CMF_SET_TITLE", 0.05f, 0.13f, 64, UiKit::Gold, TextAnchor::MiddleCenter);
    UiKit::Band(title->node(), 0.18f, 0.05f, 0.82f, 0.13f);

    Velmora2::UI::ComfortControls controls;
    controls.resumeAtLine = ComfortSwitch(*page, "ResumeAtLine", "CMF_SET_RESUME", 0.16f, 0.23f);
    controls.history = ComfortSwitch(*page, "History", "CMF_SET_HISTORY", 0.24f, 0.31f);
    controls.autoAndSkip = ComfortSwitch(*page, "AutoAndSkip", "CMF_SET_AUTO_SKIP", 0.32f, 0.39f);
    controls.tapCue = ComfortSwitch(*page, "TapCue", "CMF_SET_TAP_CUE", 0.40f, 0.47f);
    // In the result toggle 0 is instant, 1 slow, 2 normal and 3 fast, while on screen they stand
    // as slow, normal, fast, instant.
    controls.textSpeed = ComfortChoices(
        *page, "TextSpeed", "CMF_SET_TEXT_SPEED",
        {"CMF_SET_SPEED_INSTANT", "CMF_SET_SPEED_SLOW", "CMF_SET_SPEED_NORMAL", "CMF_SET_SPEED_FAST"}, 0.50f, 0.62f,
        {3, 0, 1, 2});  // read from slow to fast, instant last
    controls.textSize = ComfortChoices(*page, "TextSize", "CMF_SET_TEXT_SIZE",
                                       {"CMF_SET_SIZE_SMALL", "CMF_SET_SIZE_MEDIUM", "CMF_SET_SIZE_LARGE"}, 0.65f,
                                       0.77f);
    Button* back = LocalizedButton(*page, "Done", "CMF_SET_BACK", {0.5f, 0.88f}, {560, 100});
    controls.page = page;
    open->onClick.Add(*page, [page] { page->SetActive(true); });
    back->onClick.Add(*page, [page] { page->SetActive(false); });
    page->SetActive(false);
    menu.WireComforts(controls);
}
