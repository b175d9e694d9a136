/*
 * Passes the configured tab and override flag to the router, if there is one.
 */
#include "ui/OpenShopButton.h"

#include "ui/MainUIRouter.h"

namespace Velmora2::UI {

void OpenShopButton::OnButtonClicked() {
    if (MainUIRouter* router = MainUIRouter::Instance()) router->OpenShopMenu(_openedShopTab, _isOverrideMorfedButton);
}

}  // namespace Velmora2::UI
