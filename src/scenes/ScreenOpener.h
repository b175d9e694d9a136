#pragma once
#include <string>

#include "platform/core/Component.h"

// Opens one screen of AtScreens::All (scenes/AtScreens.h) once the home screen has come in (the
// fade over it cleared), as a player would reach it. It lives in the persistent scene.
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
