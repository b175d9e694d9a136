#pragma once
#include "foundation/BaseButton.h"
#include "books/OpenedShopTab.h"

namespace Velmora2::UI {

// Opens the shop on its tab; by default the crystals tab, overriding the corner button.
// Wiring: on the node of a Button; Configure when the authored values differ.
class OpenShopButton : public BaseButton {
public:
    void Configure(OpenedShopTab openedShopTab, bool isOverrideMorfedButton) {
        _openedShopTab = openedShopTab;
        _isOverrideMorfedButton = isOverrideMorfedButton;
    }

protected:
    void OnButtonClicked() override;

private:
    OpenedShopTab _openedShopTab = OpenedShopTab::Crystals;
    bool _isOverrideMorfedButton = true;
};

}  // namespace Velmora2::UI
