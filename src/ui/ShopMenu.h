#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "books/OpenedShopTab.h"

namespace Velmora2::UI {

// The shop with its crystals and tickets tabs. For now only its part as a screen of the menu
// layer is here (showing on a tab, hiding, the Opened notification); the tab switcher and
// the tab contents come later.
// Wiring: put it on the shop's node.
class ShopMenu : public platform::Component {
public:
    // Raised after the shop has been shown.
    platform::Event<> Opened;

    void Open(OpenedShopTab openedTab);
    void Close();

    // The tab asked for by the last Open.
    OpenedShopTab OpenedTab() const { return _openedTab; }

private:
    OpenedShopTab _openedTab = OpenedShopTab::Crystals;
};

}  // namespace Velmora2::UI
