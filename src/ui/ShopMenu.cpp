#include "ui/ShopMenu.h"

#include "platform/core/Node.h"

namespace Velmora2::UI {

void ShopMenu::Open(OpenedShopTab openedTab) {
    node().SetActive(true);
    _openedTab = openedTab;
    Opened.Raise();
}

void ShopMenu::Close() { node().SetActive(false); }

}  // namespace Velmora2::UI
