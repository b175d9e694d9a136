#pragma once
#include "foundation/BaseButton.h"

namespace Velmora2::UI {

// Leaves the chapter for the home scene; the chapter counter stays where it is.
// Wiring: on the node of a Button.
class HomeButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

}  // namespace Velmora2::UI
