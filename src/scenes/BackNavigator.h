#pragma once
#include "platform/core/Component.h"

// The back key (Escape, the window's or device's back) goes back one screen: it closes the
// developer menu, else the popup on top (through its own button), else the wardrobe's
// preview, else the shop or the
// settings (as the corner button does), else the wardrobe (as its close button does), else the
// book panel. On the carousel or over a running chapter it does nothing.
class BackNavigator : public platform::Component {
public:
    // One step back now; false when there was nothing to go back from.
    static bool GoBack();

protected:
    void Update() override;
};
