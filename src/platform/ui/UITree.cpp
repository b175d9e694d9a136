/*
 * Works out the screen rectangle, scale, opacity, input flags and clip of interface nodes by
 * passing a state down from the canvas. Walk does this for a whole tree and hands each state to a
 * visitor; StateOf does it for one node along its chain of parents. Both start from CanvasState,
 * apply the canvas node's own modifiers and then call ChildState for each level, so they agree
 * about a node.
 */
#include "platform/ui/UITree.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectLayoutMath.h"
#include "platform/ui/RectMask.h"

namespace platform {
namespace {

// Rectangles that do not meet give a zero size, not a negative one: x spans 0..10 and 20..30 give
// x 20 and width 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void WalkNode(const Node& node, const UIState& state, UITree::Visitor& visitor) {
    bool descend = visitor.Enter(node, state);
    if (descend) {
        for (int i = 0; i < node.childCount(); ++i) {
            const Node* child = node.child(i);
            if (!child->activeSelf() || child->IsDestroying()) continue;
            WalkNode(*child, UITree::ChildState(*child, state), visitor);
        }
    }
    visitor.Exit(node, state);
}

}  // namespace

// Effects add up on the way down: alpha 0.5 inside alpha 0.5 gives 0.25, and a flag turned off by
// a parent cannot be turned on again below it. A mask clips to state.rect, so the node's rectangle
// must be set before this call.
void UITree::ApplyModifiers(const Node& node, UIState& state) {
    for (auto& c : node.components()) {
        if (c->IsDestroying() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            state.alpha *= g->alpha();
            state.interactable = state.interactable && g->interactable();
            state.raycasts = state.raycasts && g->blocksRaycasts();
        } else if (dynamic_cast<const RectMask*>(c.get())) {
            state.clip = state.clipped ? Intersect(state.clip, state.rect) : state.rect;
            state.clipped = true;
        }
    }
}

UIState UITree::ChildState(const Node& node, const UIState& parent) {
    // A node without a rectangle keeps its parent's rectangle and scale.
    UIState s = parent;
    if (node.hasRect()) {
        s.rect = RectLayoutMath::ChildRect(node.rect(), parent.rect, parent.scale);
        Vec2 sc = node.localScale;
        if (!(sc == Vec2{1, 1})) {
            s.rect = RectLayoutMath::ScaleAbout(s.rect, node.rect().pivot, sc);
            // An uneven scale is averaged, so (2, 1) counts as 1.5; the absolute values keep a
            // mirrored node's scale positive.
            s.scale = parent.scale * (std::fabs(sc.x) + std::fabs(sc.y)) * 0.5f;
        }
    }
    ApplyModifiers(node, s);
    return s;
}

UIState UITree::CanvasState(const Canvas& canvas) {
    UIState s;
    s.rect = canvas.pixelRect();
    s.scale = canvas.scaleFactor();
    return s;
}

void UITree::Walk(const Canvas& canvas, Visitor& visitor) {
    UIState s = CanvasState(canvas);
    ApplyModifiers(canvas.node(), s);
    WalkNode(canvas.node(), s, visitor);
}

std::vector<Canvas*> UITree::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (!c->drawnByParent()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

bool UITree::StateOf(const Node& node, UIState& out) {
    Canvas* canvas = Canvas::RootOf(node);
    if (!canvas) return false;
    std::vector<const Node*> chain;
    // Collected from the node upwards and replayed in reverse, since each state needs its
    // parent's. The canvas node is left out because its modifiers are applied separately; asking
    // for that node leaves the chain empty and returns the root state.
    for (const Node* n = &node; n && n != &canvas->node(); n = n->parent()) chain.push_back(n);
    UIState s = CanvasState(*canvas);
    ApplyModifiers(canvas->node(), s);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = ChildState(**it, s);
    out = s;
    return true;
}

}  // namespace platform
