#pragma once
#include <string>

#include "foundation/Wiring.h"
#include "foundation/SimpleSingleton.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace platform {
class Image;
}

// The black cover over the whole screen, for transitions. It lives for the whole run, begins
// black and clears in 1 second. While it is black (from a FadeIn until the next FadeOut has
// finished) it catches every press, so nothing beneath it is tapped and the pointer counts as
// over the interface.
//
// Wiring: put it on a full-screen Image (stretched to the canvas) of a canvas drawn above
// everything else; CreateLayer builds exactly that. The first Fader created wins.
//   co_await Fader::Instance()->FadeIn(1);  // a routine waits until the screen is black
class Fader : public SimpleSingleton<Fader>, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // The cover fades away over `duration` seconds and stops catching presses when done.
    // A fade still running is finished first.
    platform::TweenHandle FadeOut(float duration);
    // The screen turns black over `duration` seconds and catches presses from now on.
    // A fade still running is finished first.
    platform::TweenHandle FadeIn(float duration);

    // Whether the cover catches presses now.
    bool CatchesInput() const;
    // The cover's opacity, 0..1.
    float Alpha() const;

    // A root canvas (sorting order `sortingOrder`) holding a full-screen Image with a Fader.
    static Fader* CreateLayer(int sortingOrder = 1000, std::string name = "Fader");

protected:
    void Awake() override;

private:
    platform::Ref<platform::Image> _fader;
    platform::TweenHandle _faderTween;
};
