#include "platform/core/Button.h"

#include "platform/core/Engine.h"

namespace platform {

bool Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    onClick.RaiseReporting([](std::exception_ptr error) {
        Engine::Current().ReportException(error, "onClick handler of a Button");
    });
    return true;
}

}  // namespace platform
