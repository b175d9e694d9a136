#pragma once
#include <vector>

#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace Velmora2::UI {

// What every popup of the menu layer does alike: it shows its node to open and hides it to
// close, raising Closed; its close button and its one action button are heard only while it
// is open. A popup with more buttons listens to them through Listen in its OnEnable.
class Popup : public platform::Component {
public:
    platform::Event<> Closed;

    void Close();
    // What the close button does (and Escape on the popup): closing, unless a popup has more to do.
    void Dismiss() { OnCloseButton(); }

protected:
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
};

}  // namespace Velmora2::UI
