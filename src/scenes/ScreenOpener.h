#pragma once
#include <string>

#include "platform/core/Component.h"

// Opens one screen once the home screen has come in (the fade over it cleared), as a player
// would reach it: "home" (nothing to open), "settings" (the corner button), "shop" (the
// crystal counter, on its crystals tab), "debug" (the
// developer menu's button), "wardrobe" (the wardrobe over home), "ingame-menu" (unfolded, once
// a chapter is in), "outfit-choice" (the story is tapped on to its first outfit choice, whose
// first option is pressed, so its confirmation panel shows). It lives in the persistent scene.
class ScreenOpener : public platform::Component {
public:
    void SetScreen(std::string screen) { _screen = std::move(screen); }
    bool Opened() const { return _opened; }

protected:
    void Update() override;

private:
    bool Ready() const;
    void Open();
    // Taps the story on until an outfit option can be pressed; true once one was pressed.
    bool StepToOutfitPanel();

    std::string _screen;
    bool _opened = false;
    bool _pressed = false;  // a tap is down and goes up next frame
};
