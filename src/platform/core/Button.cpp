/*
 * Stamps the game time at each enabling and judges routed presses against it, while Click looks
 * only at the interactable and active state.
 */
#include "platform/core/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace platform {

void Button::OnEnable() { enabledAt_ = Time::time(); }

bool Button::AcceptsPressBegunAt(double pressTime) const {
    // Enabled at 10.0 with a delay of 0.45, a press begun at 10.3 is refused and one at 10.5
    // passes.
    return pressDelay_ <= 0 || pressTime >= enabledAt_ + pressDelay_;
}

bool Button::AcceptsPresses() const { return AcceptsPressBegunAt(Time::time()); }

bool Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    onClick.RaiseReporting([](std::exception_ptr error) {
        Engine::Current().ReportException(error, "onClick handler of a Button");
    });
    return true;
}

}  // namespace platform
