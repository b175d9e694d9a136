#pragma once
#include "foundation/BaseButton.h"

namespace Velmora2::UI {

// Opens the settings in play mode: the corner button then closes every menu.
// Wiring: on the node of a Button.
class OpenSettingsButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

}  // namespace Velmora2::UI
