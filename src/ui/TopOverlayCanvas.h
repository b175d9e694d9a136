#pragma once
#include "platform/core/Component.h"

namespace Velmora2::UI {

// The layer drawn above the menus while any of them is open (it carries the corner button).
// Wiring: put it on the overlay's node; Open/Close activate and deactivate that node.
class TopOverlayCanvas : public platform::Component {
public:
    void Open();
    void Close();
};

}  // namespace Velmora2::UI
