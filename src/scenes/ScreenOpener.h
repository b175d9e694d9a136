#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"

// Opens one screen of AtScreens::All (scenes/AtScreens.h) once the home screen has come in (the
// fade over it cleared), as a player would reach it. It lives in the persistent scene.
// With a settled callback it calls it once the screen is open and has held still: the fade clear,
// the loading panel gone and SettleSeconds passed since, long enough for every opening motion.
class ScreenOpener : public platform::Component {
public:
    static constexpr double SettleSeconds = 1.5;

    void SetScreen(std::string screen) { _screen = std::move(screen); }
    void SetSettled(std::function<void()> settled) { _settled = std::move(settled); }
    bool Opened() const { return _opened; }

protected:
    void Update() override;

private:
    bool Ready() const;
    // The fade clear and no loading panel over the screen.
    static bool Still();
    void WatchSettling();
    void Open();
    void OpenFirstBook();
    // Taps the story on until an outfit option can be pressed; true once one was pressed.
    bool StepToOutfitPanel();
    // Taps the story on, taking the first choice, then opens the history; true once opened.
    bool StepToHistory();
    // Queues a tap on the stage when the story takes one (its release on the next frame).
    void TapStory();

    std::string _screen;
    bool _opened = false;
    bool _pressed = false;  // a tap is down and goes up next frame
    std::function<void()> _settled;
    double _stillSince = -1;  // game time the open screen was first seen still, or -1
};
