#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace platform {

class Node;

// Stacks the active children of its node from the top down, in sibling order, inside the
// padding and `spacing` apart. Each child keeps its height (and its width unless
// controlChildWidth stretches it to the padded width); childAlignment places narrower children
// left, centre or right, and the whole stack top, middle or bottom. With fitHeightToChildren
// the node's own height becomes the stack's (for a scroll view's content); it grows about the
// node's pivot, so a pivot y of 0 keeps the top in place.
//
// Lays out on enable and, before drawing, whenever children were added, removed, reordered,
// activated, deactivated or resized, or the node's size changed. A child's position is not
// watched, so a tween moving a child keeps working until the next such change.
class VerticalLayoutGroup : public Component {
public:
    struct Padding { float left = 0, right = 0, top = 0, bottom = 0; };

    Padding padding() const { return padding_; }
    void SetPadding(Padding p) { padding_ = p; SetDirty(); }
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; SetDirty(); }
    TextAnchor childAlignment() const { return alignment_; }
    void SetChildAlignment(TextAnchor a) { alignment_ = a; SetDirty(); }
    bool controlChildWidth() const { return controlWidth_; }
    void SetControlChildWidth(bool v) { controlWidth_ = v; SetDirty(); }
    bool fitHeightToChildren() const { return fitHeight_; }
    void SetFitHeightToChildren(bool v) { fitHeight_ = v; SetDirty(); }

    // The next check lays out even if nothing seems changed.
    void SetDirty() { dirty_ = true; }
    // Lays out now.
    void LayoutNow();
    // The children the layout places (active, not being destroyed), in order.
    std::vector<Node*> LaidOutChildren() const;

protected:
    void OnEnable() override { LayoutNow(); }
    void LateUpdate() override;

private:
    struct Seen {
        const Node* child;
        Vec2 sizeDelta;
        Vec2 anchorSpan;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> Snapshot() const;
    Vec2 OwnSize() const;  // reference pixels

    Padding padding_{};
    float spacing_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool controlWidth_ = false;
    bool fitHeight_ = false;
    bool dirty_ = true;
    std::vector<Seen> seen_;
    Vec2 seenSize_{-1, -1};
};

}  // namespace platform
