#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "books/OpenedShopTab.h"

namespace Velmora2::UI {

class ShopTabSwitcher;

// The shop with its crystals and tickets tabs, as a screen of the menu layer: it shows on the
// tab asked for, hides and raises Opened.
// Wiring: put it on the shop's node; SetTabSwitcher.
class ShopMenu : public platform::Component {
public:
    // Raised after the shop has been shown.
    platform::Event<> Opened;

    void SetTabSwitcher(ShopTabSwitcher* switcher);
    ShopTabSwitcher* TabSwitcher() const;

    void Open(OpenedShopTab openedTab);
    void Close();

    // The tab asked for by the last Open.
    OpenedShopTab OpenedTab() const { return _openedTab; }

private:
    platform::Ref<ShopTabSwitcher> _shopTabSwitcher;
    OpenedShopTab _openedTab = OpenedShopTab::Crystals;
};

}  // namespace Velmora2::UI
