#pragma once
#include <functional>

#include "platform/core/Object.h"
#include "platform/services/IAdPlaceholderView.h"

namespace platform {

class Button;
class DesktopAdService;
class Node;
class Text;

// The desktop ad on screen: a dark panel over the whole screen and above every other canvas
// (it takes every press, so nothing under it reacts), "Advertisement", the placement, a
// countdown, then a close button. Built from the interface widgets in the persistent scene, so
// a scene change while it shows does not take it away.
class AdPlaceholderPanel final : public IAdPlaceholderView {
public:
    static constexpr int kSortingOrder = 30000;

    // `pressClose` is what the close button does.
    explicit AdPlaceholderPanel(std::function<void()> pressClose);
    ~AdPlaceholderPanel() override;
    // Gives `service` a panel whose close button closes its ad; the service owns it.
    static AdPlaceholderPanel& AttachTo(DesktopAdService& service);

    void Open(const AdShowing& ad) override;
    void Refresh(const AdShowing& ad) override;
    void Close() override;

    // While open (tests look at what the player sees).
    Node* root() const { return root_.get(); }
    Text* countdown() const { return countdown_.get(); }
    Button* closeButton() const { return closeButton_.get(); }

private:
    std::function<void()> pressClose_;
    Ref<Node> root_;
    Ref<Text> countdown_;
    Ref<Button> closeButton_;
};

}  // namespace platform
