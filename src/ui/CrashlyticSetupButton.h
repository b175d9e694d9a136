#pragma once
#include "foundation/BaseButton.h"

// Developer button: each tap raises a test error that nobody handles, so the crash reporter
// records it; the engine reports it and the game goes on.
//
// Wiring (scene builder): a node with a platform::Button, then this component.
class CrashlyticSetupButton : public Velmora2::UI::BaseButton {
protected:
    void OnButtonClicked() override;
};
