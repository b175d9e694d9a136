#pragma once
#include "platform/core/Math.h"

namespace platform {

class Node;

// What a PointerHandler is told about the pointer. Positions are screen pixels, y down; use
// RectLayoutMath::ScreenToLocal or Canvas::ScreenToCanvas for reference pixels.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{};       // now
    Vec2 pressPosition{};  // where the press began
    Vec2 delta{};          // since the previous event of this pointer
    Node* pressedNode = nullptr;  // the node the press hit (valid during the call only)
    bool dragging = false;
    bool canceled = false;  // the press ended without a release (a drag took it, or Cancel)
};

}  // namespace platform
