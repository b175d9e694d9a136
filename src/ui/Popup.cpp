/*
 * Shows and hides a popup's node and connects its close and action buttons for as long as it is
 * enabled.
 */
#include "ui/Popup.h"

#include "platform/core/Node.h"

namespace Velmora2::UI {

void Popup::Show() {
    node().SetActive(true);
}

void Popup::CheckWiring(WiringReport& report) const {
    if (PaysFromWallet()) report.Need(*this, _wallet.IsHanded(), "wallet");
    if (LoadsScenes()) report.Need(*this, _flow.IsHanded(), "scene flow");
}

void Popup::Close() {
    OnClosing();
    // Raised before this node is hidden; PopupsMenu hides the whole container in answer, and the
    // popup then hides itself.
    Closed.Raise();
    node().SetActive(false);
}

void Popup::OnEnable() {
    if (platform::Button* button = _closeButton.get()) Listen(button->onClick.Connect(this, &Popup::Dismiss));
    if (platform::Button* button = _actionButton.get()) Listen(button->onClick.Connect(this, &Popup::OnAction));
}

void Popup::OnDisable() {
    _connections.clear();
}

}  // namespace Velmora2::UI
