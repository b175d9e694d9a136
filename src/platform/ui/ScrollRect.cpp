/*
 * Scrolls a content node within a viewport by changing its anchoredPosition. Measure reads both
 * rectangles in screen pixels; OnDrag places the content relative to where the drag began,
 * LateUpdate carries on with the release velocity, and Clamp brings the content back to the
 * viewport's edges. NotifyIfMoved then raises onValueChanged if the normalized position has
 * changed. Offsets and velocity stay in screen pixels and are divided by the parent's scale only
 * when written to the layout.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UITree.h"

namespace platform {
namespace {

// How far the content must move to come back inside the viewport along one axis.
float EdgeOffset(float viewStart, float viewSize, float contentStart, float contentSize) {
    // Content that fits is held at the start edge, so it cannot be scrolled.
    if (contentSize <= viewSize) return viewStart - contentStart;
    if (contentStart > viewStart) return viewStart - contentStart;
    float viewEnd = viewStart + viewSize, contentEnd = contentStart + contentSize;
    // A view from 0 to 100 with content from -250 to 50 gives 50, which closes the gap at the end.
    if (contentEnd < viewEnd) return viewEnd - contentEnd;
    return 0;
}

// The range test also avoids a division by zero when there is nothing to scroll.
float Fraction(float shown, float range) { return range > 0 ? Clamp01(shown / range) : 0; }

}  // namespace

Node* ScrollRect::viewport() const {
    if (Node* v = viewport_.get()) return v;
    return &node();
}

void ScrollRect::SetViewport(Node* viewport) {
    viewport_ = viewport;
    if (viewport) EnsureViewportParts(*viewport);
}

void ScrollRect::EnsureViewportParts(Node& viewport) {
    if (!viewport.GetComponent<RectMask>()) viewport.AddComponent<RectMask>();
    // The clear Image shows nothing but is a raycast target, so a drag can also begin on the empty
    // space between items.
    if (!viewport.GetComponent<Graphic>()) viewport.AddComponent<Image>()->SetColor(Color::Clear());
}

void ScrollRect::Awake() { EnsureViewportParts(*viewport()); }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

ScrollRect::Bounds ScrollRect::Measure() const {
    Bounds b;
    Node* content = content_.get();
    if (!content || content->IsDestroying()) return b;
    UIState view, inside, parent;
    if (!UITree::StateOf(*viewport(), view) || !UITree::StateOf(*content, inside)) return b;
    // The content's anchoredPosition is scaled by what lies above it, not by its own localScale,
    // hence the parent's scale.
    if (content->parent() && UITree::StateOf(*content->parent(), parent)) b.parentScale = parent.scale;
    if (b.parentScale <= 0) return b;
    b.view = view.rect;
    b.content = inside.rect;
    b.ok = true;
    return b;
}

void ScrollRect::MoveContent(Vec2 offset) {
    Bounds b = Measure();
    if (!b.ok) return;
    RectLayout& r = content_->rect();
    r.anchoredPosition.x += offset.x / b.parentScale;
    r.anchoredPosition.y += offset.y / b.parentScale;
}

Vec2 ScrollRect::Clamp() {
    Bounds b = Measure();
    if (!b.ok) return {};
    Vec2 offset{};
    if (horizontal_) offset.x = EdgeOffset(b.view.x, b.view.w, b.content.x, b.content.w);
    if (vertical_) offset.y = EdgeOffset(b.view.y, b.view.h, b.content.y, b.content.h);
    if (offset.x != 0 || offset.y != 0) MoveContent(offset);
    return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds b = Measure();
    if (!b.ok) return {0, 1};
    float x = Fraction(b.view.x - b.content.x, b.content.w - b.view.w);
    // Vertical positions run from 1 at the top to 0 at the bottom: content 300 tall, shifted 50 up
    // in a view of 100, gives 1 - 50/200 = 0.75.
    float y = b.content.h > b.view.h ? 1 - Fraction(b.view.y - b.content.y, b.content.h - b.view.h) : 1;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Bounds b = Measure();
    if (!b.ok) return;
    Vec2 offset{};
    // An axis whose content fits the view keeps its offset of 0.
    if (b.content.w > b.view.w) offset.x = (b.view.x - Clamp01(p.x) * (b.content.w - b.view.w)) - b.content.x;
    if (b.content.h > b.view.h) offset.y = (b.view.y - (1 - Clamp01(p.y)) * (b.content.h - b.view.h)) - b.content.y;
    MoveContent(offset);
    velocity_ = {};
    NotifyIfMoved();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!content_) return;
    dragging_ = true;
    velocity_ = {};
    pointerStart_ = data.position;
    contentStart_ = content_->rect().anchoredPosition;
    Bounds b = Measure();
    lastContentPosition_ = {b.content.x, b.content.y};
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !content_) return;
    Bounds b = Measure();
    if (!b.ok) return;
    Vec2 moved = (data.position - pointerStart_) * (1 / b.parentScale);
    RectLayout& r = content_->rect();
    // Placed from the drag's start rather than by adding deltas, so content held at an edge moves
    // again only when the pointer comes back to where it met that edge.
    if (horizontal_) r.anchoredPosition.x = contentStart_.x + moved.x;
    if (vertical_) r.anchoredPosition.y = contentStart_.y + moved.y;
    Clamp();
    NotifyIfMoved();
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    float dt = Time::unscaledDeltaTime();
    if (dragging_) {
        // The release speed is the recent speed of the content, so a drag that stops before
        // letting go does not fling.
        Bounds b = Measure();
        if (b.ok && dt > 0) {
            Vec2 now{b.content.x, b.content.y};
            Vec2 frameVelocity = (now - lastContentPosition_) * (1 / dt);
            // The blend depends on frame time: at 1/60 s a third of the new speed is taken, and
            // from 0.05 s on all of it.
            velocity_ = Lerp(velocity_, frameVelocity, std::min(1.0f, dt * 20));
            lastContentPosition_ = now;
        }
        return;
    }
    if (inertia_ && dt > 0 && (velocity_.x != 0 || velocity_.y != 0)) {
        // deceleration_ is the share of speed kept per second, whatever the frame rate: at 0.25,
        // half a second keeps 0.5.
        float keep = std::pow(deceleration_, dt);
        velocity_ = velocity_ * keep;
        // The decay alone would never reach zero, so speeds below one pixel per second count as
        // stopped.
        if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
        if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
        MoveContent({horizontal_ ? velocity_.x * dt : 0, vertical_ ? velocity_.y * dt : 0});
    } else {
        velocity_ = {};
    }
    // Content may also have changed size or been moved by code: keep it inside.
    Vec2 pushed = Clamp();
    // Hitting an edge ends the fling on that axis only.
    if (pushed.x != 0) velocity_.x = 0;
    if (pushed.y != 0) velocity_.y = 0;
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    Vec2 p = normalizedPosition();
    if (p == lastNotified_) return;
    // Real positions lie between 0 and 1, so a negative x marks that none has been stored yet; the
    // first one is stored without raising the event.
    bool first = lastNotified_.x < 0;
    lastNotified_ = p;
    if (!first) onValueChanged.Raise(p);
}

}  // namespace platform
