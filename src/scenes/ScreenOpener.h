#pragma once
#include <string>

#include "platform/core/Component.h"

// Opens one screen once the home screen has come in (the fade over it cleared), as a player
// would reach it: "home" (nothing to open), "settings" (the corner button), "shop" (the
// crystal counter, on its crystals tab), "debug" (the
// developer menu's button), "wardrobe" (the wardrobe over home), "ingame-menu" (unfolded, once
// a chapter is in), "outfit-choice" (the story is tapped on to its first outfit choice, whose
// first option is pressed, so its confirmation panel shows), "history" (the story is tapped on,
// its first choices taken, until the history holds a choice and three lines after it, then the
// history button is pressed). It lives in the persistent scene.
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
    // Taps the story on, taking the first choice, then opens the history; true once opened.
    bool StepToHistory();
    // Queues a tap on the stage when the story takes one (its release on the next frame).
    void TapStory();

    std::string _screen;
    bool _opened = false;
    bool _pressed = false;  // a tap is down and goes up next frame
};
