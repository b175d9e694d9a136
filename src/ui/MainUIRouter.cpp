/*
 * Turns requests from the game into open and close calls on the menu screens, in an order that
 * later steps rely on. Requests come as direct calls or, while the router is enabled, through the
 * shop and rewarded-popup events. Screens report their opening to MorfedButton, which picks its
 * action from that, so play mode is set only after the screen has opened. A missing screen is
 * logged and its step skipped, and the remaining steps still run.
 */
#include "ui/MainUIRouter.h"

#include <string>

#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "stage/SoundPlayer.h"
#include "ui/MainMenu.h"
#include "ui/MorfedButton.h"
#include "ui/PopupsMenu.h"
#include "ui/SettingsMenu.h"
#include "ui/ShopMenu.h"
#include "ui/TopOverlayCanvas.h"

namespace Velmora2::UI {

namespace {
// Stays silent without a clip or when there is no SoundPlayer instance; the menus open all the
// same.
void PlayClip(const platform::AudioClipPtr& clip) {
    if (!clip) return;
    if (SoundPlayer* player = Singleton<SoundPlayer>::InstanceIfAny()) player->Play(clip);
}
}  // namespace

void MainUIRouter::Awake() {
    SimpleSingleton<MainUIRouter>::Awake();
    // A surplus copy destroys itself and stays unregistered.
    if (Instance() == this) Register(*this);
}

void MainUIRouter::WireScreens(MainMenu* mainMenu, ShopMenu* shopMenu, SettingsMenu* settingsMenu,
                               TopOverlayCanvas* topOverlayCanvas, PopupsMenu* popupsMenu,
                               MorfedButton* morfedButton) {
    _mainMenu = mainMenu;
    _shopMenu = shopMenu;
    _settingsMenu = settingsMenu;
    _topOverlayCanvas = topOverlayCanvas;
    _popupsMenu = popupsMenu;
    _morfedButton = morfedButton;
}

void MainUIRouter::OnEnable() {
    // Keeps a surplus copy from subscribing too, which would answer each request twice.
    if (!IsRegistered()) return;
    _shopRequests = ShopRequests::Requested.Connect(
        *this, [this](ShopRequests::Currency currency, bool isOverrideMorfedButton) {
            // Any currency other than Crystals lands on the tickets tab.
            OpenShopMenu(currency == ShopRequests::Currency::Crystals ? OpenedShopTab::Crystals : OpenedShopTab::Tickets,
                         isOverrideMorfedButton);
        });
    _rewardedPopupRequests = CrystalsDailyData::RewardedPopupRequested.Connect(
        *this, [this](CrystalsDailyData& data) { OpenRewardedPopup(data); });
}

void MainUIRouter::OnDisable() {
    _shopRequests.Disconnect();
    _rewardedPopupRequests.Disconnect();
}

template <class T>
T* MainUIRouter::Need(const platform::Ref<T>& screen, const char* what) const {
    if (!screen) platform::Log::Error(std::string("MainUIRouter has no ") + what + " wired");
    return screen.get();
}

void MainUIRouter::SetPlaymode() {
    if (MorfedButton* button = Need(_morfedButton, "corner button")) button->OverridePlaymodeState();
}

// The home menu's layout is set and the other screens are closed before it is shown. It is looked
// up twice, so a missing one is logged twice per call.
void MainUIRouter::OpenHome() {
    PlayClip(_openHomeClip);
    if (auto* overlay = Need(_topOverlayCanvas, "top overlay")) overlay->Open();
    if (auto* mainMenu = Need(_mainMenu, "home menu")) mainMenu->Reset();
    if (auto* shop = Need(_shopMenu, "shop")) shop->Close();
    if (auto* settings = Need(_settingsMenu, "settings menu")) settings->Close();
    if (auto* mainMenu = Need(_mainMenu, "home menu")) mainMenu->Open();
}

void MainUIRouter::OpenSettingsPlaymode() {
    if (auto* overlay = Need(_topOverlayCanvas, "top overlay")) overlay->Open();
    if (auto* settings = Need(_settingsMenu, "settings menu")) settings->Open();
    // Comes last, since MorfedButton's settings handler sets the Settings state without looking at
    // the override.
    SetPlaymode();
}

void MainUIRouter::OpenShopMenu(OpenedShopTab openedShopTab, bool isOverrideMorfedButton) {
    PlayClip(_openShopClip);
    if (auto* overlay = Need(_topOverlayCanvas, "top overlay")) overlay->Open();
    if (auto* shop = Need(_shopMenu, "shop")) shop->Open(openedShopTab);
    // Replaces the Shop state set by the opening. With false, the corner button keeps what the
    // opening left it: Shop, or the earlier state if an override still awaits its click.
    if (isOverrideMorfedButton) SetPlaymode();
}

void MainUIRouter::OpenRewardedPopup(CrystalsDailyData& rewardedData) {
    if (auto* popups = Need(_popupsMenu, "popups menu")) popups->OpenRewarded(rewardedData);
}

// A reward of 0 stops after the book panel; a reward of 50 goes on to open the popup with 50.
void MainUIRouter::OpenFinishedChapter(int chapterCrystalsReward) {
    if (auto* overlay = Need(_topOverlayCanvas, "top overlay")) overlay->Open();
    if (auto* mainMenu = Need(_mainMenu, "home menu")) mainMenu->OpenFinishedBookPanel();
    if (chapterCrystalsReward <= 0) return;  // an ending that earned nothing offers nothing
    if (auto* popups = Need(_popupsMenu, "popups menu")) popups->OpenChapterFinish(chapterCrystalsReward);
}

void MainUIRouter::CloseAllMenus() {
    if (auto* mainMenu = Need(_mainMenu, "home menu")) mainMenu->Close();
    if (auto* shop = Need(_shopMenu, "shop")) shop->Close();
    if (auto* settings = Need(_settingsMenu, "settings menu")) settings->Close();
    if (auto* overlay = Need(_topOverlayCanvas, "top overlay")) overlay->Close();
}

void MainUIRouter::CheckWiring(WiringReport& report) const {
    report.Need(*this, _mainMenu.Exists(), "home menu");
    report.Need(*this, _shopMenu.Exists(), "shop");
    report.Need(*this, _settingsMenu.Exists(), "settings menu");
    report.Need(*this, _topOverlayCanvas.Exists(), "top overlay");
    report.Need(*this, _popupsMenu.Exists(), "popups menu");
    report.Need(*this, _morfedButton.Exists(), "corner button");
}

}  // namespace Velmora2::UI
