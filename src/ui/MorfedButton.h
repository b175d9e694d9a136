#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Wiring.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace Velmora2::UI {

class MainPanel;
class BookPanel;
class ShopMenu;
class SettingsMenu;

// The corner button whose look and action follow the screen on display: settings from the
// carousel, home from a book, back from the shop or the settings, and "close every menu" when a
// menu was opened over a running chapter or the wardrobe (play mode). The screens' Opened
// events set the state; the router's play-mode openings override it until the next click.
// Wiring (before the node wakes): a Button and an Image on the same node (found on creation),
// WireScreens, SetSprites, SetBackClip.
class MorfedButton : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    enum class ButtonScreen : int32_t {
        Main = 0,
        Book = 1,
        Shop = 2,
        Settings = 3,
        Playmode = 4,
    };

    void WireScreens(MainPanel* mainPanel, BookPanel* bookPanel, ShopMenu* shopMenu, SettingsMenu* settingsMenu);
    void SetSprites(std::shared_ptr<platform::Texture> settingsSprite, std::shared_ptr<platform::Texture> homeSprite,
                    std::shared_ptr<platform::Texture> backSprite) {
        _settingsSprite = std::move(settingsSprite);
        _homeSprite = std::move(homeSprite);
        _backSprite = std::move(backSprite);
    }
    void SetBackClip(platform::AudioClipPtr clip) { _backClip = std::move(clip); }

    // Play mode: the next click closes every menu. Only a click clears it.
    void OverridePlaymodeState();

    ButtonScreen CurrentScreen() const { return _buttonScreen; }
    bool IsOverrided() const { return _isOverrided; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMainPanelOpened();
    void OnBookPanelOpened();
    void OnShopMenuOpened();
    void OnSettingsPanelOpened();
    void OnButtonClicked();
    void ShowIcon(const std::shared_ptr<platform::Texture>& sprite);
    void PlayBackClip();

    platform::Ref<MainPanel> _mainPanel;
    platform::Ref<BookPanel> _bookPanel;
    platform::Ref<ShopMenu> _shopMenu;
    platform::Ref<SettingsMenu> _settingsMenu;
    std::shared_ptr<platform::Texture> _settingsSprite;
    std::shared_ptr<platform::Texture> _homeSprite;
    std::shared_ptr<platform::Texture> _backSprite;
    platform::AudioClipPtr _backClip;
    platform::Ref<platform::Image> _buttonIcon;
    platform::Ref<platform::Button> _button;
    bool _isOverrided = false;
    ButtonScreen _buttonScreen = ButtonScreen::Main;
    std::vector<platform::ScopedConnection> _connections;
};

}  // namespace Velmora2::UI
