/*
 * Computes rectangles from layouts and scales, while the node queries rely on UITree::StateOf and
 * return zeros when it fails.
 */
#include "platform/ui/RectLayoutMath.h"

#include "platform/ui/UITree.h"

namespace platform {

Rect RectLayoutMath::ChildRect(const RectLayout& l, Rect parent, float scale) {
    float boxX0 = parent.x + parent.w * l.anchorMin.x, boxX1 = parent.x + parent.w * l.anchorMax.x;
    float boxY0 = parent.y + parent.h * l.anchorMin.y, boxY1 = parent.y + parent.h * l.anchorMax.y;
    // With a parent 200 wide at x 0, anchors 0 and 1, sizeDelta -20 and scale 2, the width is 160;
    // a centred pivot with no offset then puts the left edge at 20.
    float w = boxX1 - boxX0 + l.sizeDelta.x * scale;
    float h = boxY1 - boxY0 + l.sizeDelta.y * scale;
    float pivotX = boxX0 + (boxX1 - boxX0) * l.pivot.x + l.anchoredPosition.x * scale;
    float pivotY = boxY0 + (boxY1 - boxY0) * l.pivot.y + l.anchoredPosition.y * scale;
    return {pivotX - w * l.pivot.x, pivotY - h * l.pivot.y, w, h};
}

Rect RectLayoutMath::ScaleAbout(Rect r, Vec2 pivot, Vec2 scale) {
    float px = r.x + r.w * pivot.x, py = r.y + r.h * pivot.y;
    float w = r.w * scale.x, h = r.h * scale.y;
    // Width 100 at x 0 with pivot 0 and scale -1 gives width -100, turned below into x -100 and
    // width 100.
    Rect out{px - w * pivot.x, py - h * pivot.y, w, h};
    // A negative scale mirrors; the rectangle itself stays well-formed.
    if (out.w < 0) { out.x += out.w; out.w = -out.w; }
    if (out.h < 0) { out.y += out.h; out.h = -out.h; }
    return out;
}

Rect RectLayoutMath::ScreenRect(const Node& node) {
    UIState s;
    return UITree::StateOf(node, s) ? s.rect : Rect{};
}

Vec2 RectLayoutMath::ScreenToLocal(const Node& node, Vec2 screen) {
    UIState s;
    if (!UITree::StateOf(node, s) || s.scale <= 0) return {};
    return {(screen.x - s.rect.x) / s.scale, (screen.y - s.rect.y) / s.scale};
}

}  // namespace platform
