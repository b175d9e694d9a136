/*
 * Keeps one button's action matched to the screen that opened last. The Opened handlers store a
 * state and change the icon, and a click runs the branch for that state; a branch that opens a
 * screen thereby brings about the next state. OverridePlaymodeState puts in a state of its own,
 * with a flag that a shop opening respects. Awake has to find the Button before OnEnable can
 * connect to its clicks.
 */
#include "ui/MorfedButton.h"

#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "stage/SoundPlayer.h"
#include "ui/BookPanel.h"
#include "ui/MainPanel.h"
#include "ui/MainUIRouter.h"
#include "ui/SettingsMenu.h"
#include "ui/ShopMenu.h"

namespace Velmora2::UI {

void MorfedButton::WireScreens(MainPanel* mainPanel, BookPanel* bookPanel, ShopMenu* shopMenu,
                               SettingsMenu* settingsMenu) {
    _mainPanel = mainPanel;
    _bookPanel = bookPanel;
    _shopMenu = shopMenu;
    _settingsMenu = settingsMenu;
}

void MorfedButton::Awake() {
    _buttonIcon = GetComponent<platform::Image>();
    _button = GetComponent<platform::Button>();
    if (!_button)
        platform::Log::Error("MorfedButton on \"" + node().name() + "\" has no Button; it cannot be clicked");
}

// Connects only to what is wired at this moment; a screen handed over later is not heard until the
// next enable.
void MorfedButton::OnEnable() {
    if (_mainPanel) _connections.push_back(_mainPanel->Opened.Connect(this, &MorfedButton::OnMainPanelOpened));
    if (_bookPanel) _connections.push_back(_bookPanel->Opened.Connect(this, &MorfedButton::OnBookPanelOpened));
    if (_settingsMenu)
        _connections.push_back(_settingsMenu->Opened.Connect(this, &MorfedButton::OnSettingsPanelOpened));
    if (_shopMenu) _connections.push_back(_shopMenu->Opened.Connect(this, &MorfedButton::OnShopMenuOpened));
    if (_button) _connections.push_back(_button->onClick.Connect(this, &MorfedButton::OnButtonClicked));
}

void MorfedButton::OnDisable() { _connections.clear(); }

// Leaves the icon alone. A play-mode shop opening first gives Shop and the back icon, then this
// turns the state into Playmode, so the icon stays and the click closes every menu.
void MorfedButton::OverridePlaymodeState() {
    _buttonScreen = ButtonScreen::Playmode;
    _isOverrided = true;
}

void MorfedButton::ShowIcon(const std::shared_ptr<platform::Texture>& sprite) {
    if (_buttonIcon) _buttonIcon->SetSprite(sprite);
}

void MorfedButton::OnMainPanelOpened() {
    _buttonScreen = ButtonScreen::Main;
    ShowIcon(_settingsSprite);
}

void MorfedButton::OnBookPanelOpened() {
    _buttonScreen = ButtonScreen::Book;
    ShowIcon(_homeSprite);
}

void MorfedButton::OnShopMenuOpened() {
    // A play-mode opening keeps its state; the shop only changes the icon then.
    if (!_isOverrided) _buttonScreen = ButtonScreen::Shop;
    ShowIcon(_backSprite);
}

// Takes the state even when the override is on; the router therefore sets play mode after the
// settings open.
void MorfedButton::OnSettingsPanelOpened() {
    _buttonScreen = ButtonScreen::Settings;
    ShowIcon(_backSprite);
}

void MorfedButton::PlayBackClip() {
    if (_backClip)
        if (SoundPlayer* player = Singleton<SoundPlayer>::InstanceIfAny()) player->Play(_backClip);
}

void MorfedButton::OnButtonClicked() {
    // Cleared for every state, so the next shop opening can take the Shop state again.
    _isOverrided = false;
    switch (_buttonScreen) {
        case ButtonScreen::Main:
            // The settings menu plays its own opening clip, and its Opened moves the state on.
            if (_mainPanel) _mainPanel->Close();
            if (_settingsMenu) _settingsMenu->Open();
            break;
        case ButtonScreen::Book:
            PlayBackClip();
            if (_bookPanel) _bookPanel->Close();
            if (_mainPanel) _mainPanel->Open();
            break;
        case ButtonScreen::Shop:
            PlayBackClip();
            // The state does not say what lay beneath the shop, so the settings and the book panel
            // are closed as well before the carousel returns.
            if (_shopMenu) _shopMenu->Close();
            if (_settingsMenu) _settingsMenu->Close();
            if (_bookPanel) _bookPanel->Close();
            if (_mainPanel) _mainPanel->Open();
            break;
        case ButtonScreen::Settings:
            PlayBackClip();
            if (_settingsMenu) _settingsMenu->Close();
            if (_mainPanel) _mainPanel->Open();
            break;
        case ButtonScreen::Playmode:
            PlayBackClip();
            if (MainUIRouter* router = MainUIRouter::Instance()) router->CloseAllMenus();
            break;
    }
}

void MorfedButton::CheckWiring(WiringReport& report) const {
    // Looks on the node too, since _button stays empty until Awake has run.
    report.Need(*this, _button.Exists() || GetComponent<platform::Button>(), "Button");
    report.Need(*this, _mainPanel.Exists(), "main panel");
    report.Need(*this, _bookPanel.Exists(), "book panel");
    report.Need(*this, _shopMenu.Exists(), "shop");
    report.Need(*this, _settingsMenu.Exists(), "settings menu");
}

}  // namespace Velmora2::UI
