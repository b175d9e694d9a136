#pragma once
#include "foundation/BaseButton.h"

// Lays the wardrobe over the current scene.
// Wiring: on the node of a Button.
class OpenWardrobeButton : public Velmora2::UI::BaseButton {
protected:
    void OnButtonClicked() override;
};
