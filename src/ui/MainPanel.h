#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Velmora2::UI {

// The home carousel, one page per book. For now only its part as a screen of the menu layer
// is here (showing, hiding and telling the corner button it opened); the pages, the open
// button and the book choice come later.
// Wiring: put it on the carousel's node.
class MainPanel : public platform::Component {
public:
    // Raised after the panel has been shown.
    platform::Event<> Opened;

    void Open();
    void Close();
};

}  // namespace Velmora2::UI
