#pragma once
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// The colours a Button's Image is multiplied by: normal, held down, not interactable. A
// Button without this component uses the defaults below.
class ButtonTint : public Component {
public:
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The tint for the button as it is now (interactable within its groups, pressed).
    static Color For(const Button& button, bool groupInteractable);
};

}  // namespace platform
