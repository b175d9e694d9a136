/*
 * Picks a button's colour from its own ButtonTint or a shared default. Interactability is tested
 * before the press, so a held button that becomes disabled shows disabledColor.
 */
#include "platform/ui/ButtonTint.h"

#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"

namespace platform {

Color ButtonTint::For(const Button& button, bool groupInteractable) {
    static const ButtonTint defaults;
    const ButtonTint* tint = button.node().GetComponent<ButtonTint>();
    if (!tint) tint = &defaults;
    if (!button.interactable() || !groupInteractable) return tint->disabledColor;
    if (EventSystem::current().IsPressed(&button)) return tint->pressedColor;
    return tint->normalColor;
}

}  // namespace platform
