#pragma once
#include "foundation/BaseButton.h"

// Takes the wardrobe away and goes back to the scene beneath it.
// Wiring: on the node of a Button.
class CloseWardrobeButton : public Velmora2::UI::BaseButton {
protected:
    void OnButtonClicked() override;
};
