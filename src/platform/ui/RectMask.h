#pragma once
#include "platform/core/Component.h"

namespace platform {

// Clips the drawing of everything below the node to its rectangle; presses outside the
// rectangle do not reach what is below it either (scroll views, carousels).
class RectMask : public Component {};

}  // namespace platform
