/*
 * Shows and hides the shop by switching its node on and off. Opening also passes the requested tab
 * to the switcher before Opened is raised, so listeners find that tab already chosen.
 */
#include "ui/ShopMenu.h"

#include "platform/core/Node.h"
#include "ui/ShopTabSwitcher.h"

namespace Velmora2::UI {

void ShopMenu::SetTabSwitcher(ShopTabSwitcher* switcher) { _shopTabSwitcher = switcher; }

ShopTabSwitcher* ShopMenu::TabSwitcher() const { return _shopTabSwitcher.get(); }

void ShopMenu::Open(OpenedShopTab openedTab) {
    node().SetActive(true);
    _openedTab = openedTab;
    // Without a switcher the shop still opens and Opened is still raised.
    if (ShopTabSwitcher* switcher = _shopTabSwitcher.get()) {
        if (openedTab == OpenedShopTab::Tickets)
            switcher->OpenTicketTab();
        else if (openedTab == OpenedShopTab::Crystals)
            switcher->OpenCrystalTab();
    }
    Opened.Raise();
}

void ShopMenu::Close() { node().SetActive(false); }

}  // namespace Velmora2::UI
