#pragma once
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Node;

// A scroll view: the content node (a child of the viewport) is dragged by the pointer along
// the enabled axes and kept inside the viewport: its edges never come inside the viewport's,
// and content smaller than the viewport sits at its top-left. With inertia the content keeps
// gliding after a release, slowing by decelerationRate per second. The viewport (the scroll
// view's own node unless set) clips what is below it; it gets a RectMask, and a transparent
// Image to catch presses on empty space, when it has none.
//
// Normalized positions: horizontal 0 = left edge shown, 1 = right edge; vertical 0 = bottom
// edge shown, 1 = top edge.
class ScrollRect : public PointerHandler {
public:
    Event<Vec2> onValueChanged;  // the normalized position moved

    Node* content() const { return content_.get(); }
    void SetContent(Node* content) { content_ = content; }
    Node* viewport() const;
    void SetViewport(Node* viewport);

    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; if (!v) velocity_ = {}; }
    float decelerationRate() const { return deceleration_; }
    void SetDecelerationRate(float rate) { deceleration_ = Clamp01(rate); }

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);

    Vec2 velocity() const { return velocity_; }  // screen pixels per second
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEventData&) override { StopMovement(); }
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Rect view{}, content{};
        float parentScale = 1;  // screen pixels per reference pixel of the content's parent
        bool ok = false;
    };
    Bounds Measure() const;
    // Moves the content by a screen-pixel offset (enabled axes only).
    void MoveContent(Vec2 screenOffset);
    // Pushes the content back inside the viewport; returns the screen offset applied.
    Vec2 Clamp();
    void NotifyIfMoved();
    void EnsureViewportParts(Node& viewport);

    Ref<Node> content_;
    Ref<Node> viewport_;
    bool horizontal_ = true, vertical_ = true, inertia_ = true;
    float deceleration_ = 0.135f;
    bool dragging_ = false;
    Vec2 pointerStart_{}, contentStart_{};
    Vec2 velocity_{};
    Vec2 lastContentPosition_{};  // screen, for the velocity while dragging
    Vec2 lastNotified_{-1, -1};
};

}  // namespace platform
