/*
 * Stacks a node's active children from top to bottom by writing their anchors, sizes and
 * positions. LateUpdate compares the node's size and a snapshot of the children with those kept
 * from the last layout and runs LayoutNow on a difference. LayoutNow can also be called directly,
 * as TextHeightFitter does, and stores a new snapshot at its end so that its own writes do not
 * trigger another run.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/Node.h"
#include "platform/ui/UITree.h"

namespace platform {

std::vector<Node*> VerticalLayoutGroup::LaidOutChildren() const {
    std::vector<Node*> out;
    const Node& self = node();
    for (int i = 0; i < self.childCount(); ++i) {
        Node* child = self.child(i);
        if (child->activeSelf() && !child->IsDestroying()) out.push_back(child);
    }
    return out;
}

Vec2 VerticalLayoutGroup::OwnSize() const {
    UIState s;
    if (UITree::StateOf(node(), s) && s.scale > 0) return {s.rect.w / s.scale, s.rect.h / s.scale};
    return node().rect().sizeDelta;
}

// Records sizes and anchor spans but no positions, so moving a child by hand does not cause a new
// layout.
std::vector<VerticalLayoutGroup::Seen> VerticalLayoutGroup::Snapshot() const {
    std::vector<Seen> out;
    for (Node* child : LaidOutChildren()) {
        const RectLayout& r = child->rect();
        out.push_back({child, r.sizeDelta, r.anchorMax - r.anchorMin});
    }
    return out;
}

void VerticalLayoutGroup::LateUpdate() {
    if (dirty_ || OwnSize() != seenSize_ || Snapshot() != seen_) LayoutNow();
}

void VerticalLayoutGroup::LayoutNow() {
    Node& self = node();
    self.rect();
    const Vec2 size = OwnSize();
    const float innerWidth = size.x - padding_.left - padding_.right;
    const int align = static_cast<int>(alignment_);
    const int column = align % 3, row = align / 3;  // 0 left/top, 1 centre/middle, 2 right/bottom

    std::vector<Node*> children = LaidOutChildren();
    // Heights first: each child is pinned to the top with a fixed height.
    std::vector<float> heights;
    float total = 0;
    for (Node* child : children) {
        RectLayout& r = child->rect();
        // A child spanning half of a 200 high node with sizeDelta 10 is 110 high. The loop below
        // replaces the span with this fixed height, so a later run reads the same 110.
        float h = (r.anchorMax.y - r.anchorMin.y) * size.y + r.sizeDelta.y;
        heights.push_back(h);
        total += h;
    }
    if (!children.empty()) total += spacing_ * static_cast<float>(children.size() - 1);

    float y = padding_.top;
    if (!fitHeight_) {
        // With height 300, padding 10 at both ends and a total of 180, leftover is 100: the stack
        // starts at 60 for middle and 110 for bottom. Content that is too tall makes it negative
        // and moves the start up.
        float leftover = size.y - padding_.top - padding_.bottom - total;
        if (row == 1) y += leftover * 0.5f;
        else if (row == 2) y += leftover;
    }

    for (size_t i = 0; i < children.size(); ++i) {
        RectLayout& r = children[i]->rect();
        float h = heights[i];
        r.anchorMin.y = r.anchorMax.y = 0;
        r.sizeDelta.y = h;
        // The position is that of the pivot: a 40 high child at y 10 with pivot 0.5 gets 30.
        r.anchoredPosition.y = y + h * r.pivot.y;
        if (controlWidth_) {
            r.anchorMin.x = 0;
            r.anchorMax.x = 1;
            // The anchors span the full width, so the padding is taken off it: 10 and 20 in a 300
            // wide node leave 270.
            r.sizeDelta.x = -(padding_.left + padding_.right);
            r.anchoredPosition.x = padding_.left - (padding_.left + padding_.right) * r.pivot.x;
        } else {
            // Must be read before the x anchors are overwritten below.
            float w = (r.anchorMax.x - r.anchorMin.x) * size.x + r.sizeDelta.x;
            // For a centred child 100 wide in a 300 wide node with padding 10 and 20, left is 10 +
            // 85 - 150 = -55, which puts its edge at 95.
            float anchor = column == 0 ? 0.0f : (column == 1 ? 0.5f : 1.0f);
            // The child's left edge, measured from the anchor point.
            float left = column == 0 ? padding_.left
                       : column == 1 ? padding_.left + (innerWidth - w) * 0.5f - size.x * 0.5f
                                     : -padding_.right - w;
            r.anchorMin.x = r.anchorMax.x = anchor;
            r.sizeDelta.x = w;
            r.anchoredPosition.x = left + w * r.pivot.x;
        }
        y += h + spacing_;
    }

    if (fitHeight_) {
        float wanted = padding_.top + total + padding_.bottom;
        // Adding the difference, not assigning the height, also works for a node whose anchors
        // stretch it.
        self.rect().sizeDelta.y += wanted - size.y;
    }
    dirty_ = false;
    // Taken after the height change above, or the next LateUpdate would see a difference and lay
    // out again.
    seen_ = Snapshot();
    seenSize_ = OwnSize();
}

}  // namespace platform
