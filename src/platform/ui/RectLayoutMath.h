#pragma once
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace platform {

// Where interface nodes land on screen. All rectangles are screen pixels, y down.
// A node's rectangle: the anchors pick a box inside the parent's rectangle (fractions from its
// top-left corner); the box grows by sizeDelta; the pivot (fractions of the node's own
// rectangle) is placed at the box's pivot point moved by anchoredPosition. sizeDelta and
// anchoredPosition are reference pixels, multiplied by the canvas scale. A node's localScale
// scales its rectangle (and everything under it) about its pivot. Nodes without a RectLayout
// take their parent's rectangle. Rotation is not applied to interface nodes.
class RectLayoutMath {
public:
    // The rectangle of a layout inside `parent`, with `scale` screen pixels per reference pixel.
    static Rect ChildRect(const RectLayout& layout, Rect parent, float scale);
    // Scales `rect` about the point at `pivot` (fractions of the rect).
    static Rect ScaleAbout(Rect rect, Vec2 pivot, Vec2 scale);
    // The node's rectangle on screen (through its canvas), or an empty rect when the node is not
    // under a Canvas.
    static Rect ScreenRect(const Node& node);
    // A screen point in reference pixels relative to the node's rectangle's top-left corner.
    static Vec2 ScreenToLocal(const Node& node, Vec2 screen);
};

}  // namespace platform
