/*
 * Hands the click to the menu router; without a router nothing happens.
 */
#include "ui/OpenSettingsButton.h"

#include "ui/MainUIRouter.h"

namespace Velmora2::UI {

void OpenSettingsButton::OnButtonClicked() {
    if (MainUIRouter* router = MainUIRouter::Instance()) router->OpenSettingsPlaymode();
}

}  // namespace Velmora2::UI
