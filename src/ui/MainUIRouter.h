#pragma once
#include <utility>

#include "foundation/Wiring.h"
#include "books/IMenuLayer.h"
#include "foundation/SimpleSingleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "economy/CrystalsDailyData.h"
#include "economy/ShopRequests.h"
#include "platform/core/Event.h"
#include "books/OpenedShopTab.h"

namespace Velmora2::UI {

class MainMenu;
class ShopMenu;
class SettingsMenu;
class TopOverlayCanvas;
class PopupsMenu;
class MorfedButton;

// The one entry point through which the game opens and closes the persistent menu layer.
// The overlay is shown before a screen opens, and the play-mode state is set after it opened,
// overwriting what the screen's Opened made of the corner button.
// It is the IMenuLayer through which the scene flow and the story reach the menus.
// Wiring (the menu layer's root node; it is kept across scene loads): WireScreens, SetClips.
class MainUIRouter : public SimpleSingleton<MainUIRouter>, public IMenuLayer, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    using SimpleSingleton<MainUIRouter>::Instance;

    void WireScreens(MainMenu* mainMenu, ShopMenu* shopMenu, SettingsMenu* settingsMenu,
                     TopOverlayCanvas* topOverlayCanvas, PopupsMenu* popupsMenu, MorfedButton* morfedButton);
    void SetClips(platform::AudioClipPtr openShopClip, platform::AudioClipPtr openHomeClip) {
        _openShopClip = std::move(openShopClip);
        _openHomeClip = std::move(openHomeClip);
    }

    // The home menu on the carousel; shop and settings closed.
    void OpenHome() override;
    // The settings over whatever is shown; the corner button then closes every menu.
    void OpenSettingsPlaymode();
    void OpenShopMenu(OpenedShopTab openedShopTab, bool isOverrideMorfedButton) override;
    void OpenRewardedPopup(CrystalsDailyData& rewardedData);
    // The book panel in its finished layout under the chapter-finish popup.
    void OpenFinishedChapter(int chapterCrystalsReward) override;
    // Hides the home menu, the shop, the settings and the overlay; popups and the corner
    // button's state stay as they are.
    void CloseAllMenus() override;

protected:
    void Awake() override;

protected:
    // Connects the shop requests of what cannot be paid (ShopRequests) while enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    T* Need(const platform::Ref<T>& screen, const char* what) const;
    void SetPlaymode();

    platform::Ref<MainMenu> _mainMenu;
    platform::Ref<ShopMenu> _shopMenu;
    platform::Ref<SettingsMenu> _settingsMenu;
    platform::Ref<TopOverlayCanvas> _topOverlayCanvas;
    platform::Ref<PopupsMenu> _popupsMenu;
    platform::Ref<MorfedButton> _morfedButton;
    platform::AudioClipPtr _openShopClip;
    platform::AudioClipPtr _openHomeClip;
    platform::ScopedConnection _shopRequests;
    platform::ScopedConnection _rewardedPopupRequests;
};

}  // namespace Velmora2::UI
