#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

// A clickable control. Pointer routing (which press reaches which button) and drawing come
// from the interface layer; Click() is what a routed press calls.
class Button : public Component {
public:
    // A control that appears where the player may be tapping (choices, popups) waits this long
    // before it takes a press: long enough for a second tap meant for what stood there before.
    static constexpr float AppearingPressDelay = 0.45f;

    Event<> onClick;
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Routed presses that begin less than `seconds` of game time after the button was last
    // enabled do not click it. 0 (the default) takes every press.
    void SetPressDelay(float seconds) { pressDelay_ = seconds < 0 ? 0 : seconds; }
    float pressDelay() const { return pressDelay_; }
    // Whether a routed press that began at game time `pressTime` may click it.
    bool AcceptsPressBegunAt(double pressTime) const;
    // Whether a routed press beginning now may click it.
    bool AcceptsPresses() const;
    // Raises onClick when interactable and active; exceptions from handlers are reported to the
    // engine and do not escape. Returns whether the click was delivered. Programmatic clicks do
    // not wait for the press delay.
    bool Click();

protected:
    void OnEnable() override;

private:
    bool interactable_ = true;
    float pressDelay_ = 0;
    double enabledAt_ = 0;
};

}  // namespace platform
