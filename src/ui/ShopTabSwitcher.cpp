/*
 * Switches the shop between its crystals and tickets tabs. While enabled it listens to both
 * buttons, and a click or a direct call to OpenCrystalTab or OpenTicketTab ends in SwitchTabs,
 * which closes one tab and opens the other. No current tab is stored here: the outcome lives in
 * the nodes' active state, their order and the button sprites.
 */
#include "ui/ShopTabSwitcher.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "ui/ShopTabButton.h"

namespace Velmora2::UI {

void ShopTabSwitcher::Wire(ShopTabButton* crystalTabButton, ShopTabButton* ticketsTabButton,
                           std::shared_ptr<platform::Texture> openedButtonSprite,
                           std::shared_ptr<platform::Texture> closedButtonSprite) {
    _crystalTabButton = crystalTabButton;
    _ticketsTabButton = ticketsTabButton;
    _openedButtonSprite = std::move(openedButtonSprite);
    _closedButtonSprite = std::move(closedButtonSprite);
}

ShopTabButton* ShopTabSwitcher::CrystalTabButton() const { return _crystalTabButton.get(); }

ShopTabButton* ShopTabSwitcher::TicketsTabButton() const { return _ticketsTabButton.get(); }

// Connects only the buttons wired by now, so Wire has to come first; a button set later stays
// unheard until the next enable.
void ShopTabSwitcher::OnEnable() {
    if (ShopTabButton* crystals = _crystalTabButton.get())
        _crystalClicked = crystals->Clicked.Connect(this, &ShopTabSwitcher::OpenCrystalTab);
    if (ShopTabButton* tickets = _ticketsTabButton.get())
        _ticketsClicked = tickets->Clicked.Connect(this, &ShopTabSwitcher::OpenTicketTab);
}

void ShopTabSwitcher::OnDisable() {
    _crystalClicked.Disconnect();
    _ticketsClicked.Disconnect();
}

void ShopTabSwitcher::OpenCrystalTab() { SwitchTabs(_ticketsTabButton.get(), _crystalTabButton.get()); }

void ShopTabSwitcher::OpenTicketTab() { SwitchTabs(_crystalTabButton.get(), _ticketsTabButton.get()); }

void ShopTabSwitcher::SwitchTabs(ShopTabButton* closingView, ShopTabButton* openingView) {
    // Both buttons are checked before anything changes, so a missing one leaves the tabs as they
    // were.
    if (!closingView || !openingView) {
        platform::Log::Error("ShopTabSwitcher on \"" + node().name() + "\" has a tab button missing");
        return;
    }
    if (platform::Node* content = closingView->TargetContent()) content->SetActive(false);
    // Sibling order decides the overlap: the closed button goes first and lies beneath, the opened
    // one goes last and lies on top.
    closingView->node().SetAsFirstSibling();
    closingView->Render(_closedButtonSprite);
    if (platform::Node* content = openingView->TargetContent()) content->SetActive(true);
    openingView->node().SetAsLastSibling();
    openingView->Render(_openedButtonSprite);
}

void ShopTabSwitcher::CheckWiring(WiringReport& report) const {
    report.Need(*this, _crystalTabButton.Exists(), "crystals tab button");
    report.Need(*this, _ticketsTabButton.Exists(), "tickets tab button");
}

}  // namespace Velmora2::UI
