#pragma once
#include <vector>

#include "books/SceneManagement.h"
#include "economy/Wallet.h"
#include "foundation/Singleton.h"
#include "foundation/Wiring.h"
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace Velmora2::UI {

// What every popup of the menu layer does alike: it shows its node to open and hides it to
// close, raising Closed; its close button and its one action button are heard only while it
// is open. A popup with more buttons listens to them through Listen in its OnEnable.
class Popup : public platform::Component, public IWired {
public:
    platform::Event<> Closed;

    void Close();
    // What the close button does (and Escape on the popup): closing, unless a popup has more to do.
    void Dismiss() { OnCloseButton(); }

    // Before the node wakes: the wallet and the scene flow a popup pays with and loads through
    // (without them, the ones the locators find).
    void Hand(Wallet* wallet, SceneManagement* flow) {
        _wallet.Set(wallet);
        _flow.Set(flow);
    }
    void CheckWiring(WiringReport& report) const override;

protected:
    Wallet* HandedWallet() const { return _wallet.get(); }
    SceneManagement* SceneFlow() const { return _flow.get(); }
    // What the popup uses of them, for the wiring check.
    virtual bool PaysFromWallet() const { return false; }
    virtual bool LoadsScenes() const { return false; }
    // Before the node wakes.
    void WireButtons(platform::Button* closeButton, platform::Button* actionButton) {
        _closeButton = closeButton;
        _actionButton = actionButton;
    }
    void Show();
    // The action button was pressed.
    virtual void OnAction() = 0;
    virtual void OnCloseButton() { Close(); }
    // Closing, before Closed is raised.
    virtual void OnClosing() {}
    platform::Button* ActionButton() const { return _actionButton.get(); }
    // Kept until the popup is disabled.
    void Listen(platform::ScopedConnection connection) { _connections.push_back(std::move(connection)); }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<platform::ScopedConnection> _connections;  // made in OnEnable, dropped in OnDisable
    platform::Ref<platform::Button> _closeButton;
    platform::Ref<platform::Button> _actionButton;
    Handed<Wallet> _wallet;
    Handed<SceneManagement> _flow;
};

}  // namespace Velmora2::UI
