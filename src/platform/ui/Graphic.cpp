/*
 * Default hit test, by geometry alone: a fully transparent graphic still catches presses.
 */
#include "platform/ui/Graphic.h"

namespace platform {

bool Graphic::HitTest(Vec2 screen, const UIState& state) const {
    if (state.clipped && !state.clip.Contains(screen)) return false;
    return state.rect.Contains(screen);
}

}  // namespace platform
