#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Velmora2::UI {

// The home carousel, one page per book, as a screen of the menu layer: it shows, hides and
// tells the corner button it opened.
// Wiring: put it on the carousel's node.
class MainPanel : public platform::Component {
public:
    // Raised after the panel has been shown.
    platform::Event<> Opened;

    void Open();
    void Close();
};

}  // namespace Velmora2::UI
