#pragma once
#include <vector>

#include "platform/ui/Graphic.h"

namespace platform {

class Canvas;
class Node;

// The walk over interface trees shared by drawing and hit testing: it carries each node's
// rectangle, opacity, interactability, raycast blocking and clip down from its canvas.
class UITree {
public:
    class Visitor {
    public:
        virtual ~Visitor() = default;
        // Before the node's children; false skips them (Exit is still called).
        virtual bool Enter(const Node& node, const UIState& state) = 0;
        virtual void Exit(const Node& /*node*/, const UIState& /*state*/) {}
    };
    // Active nodes of the canvas's tree, depth first in hierarchy order.
    static void Walk(const Canvas& canvas, Visitor& visitor);
    // The canvases drawn on their own, in drawing order (sortingOrder, then hierarchy order).
    static std::vector<Canvas*> RootCanvases();
    // The state of one node, computed from its canvas down; false when not under a canvas.
    static bool StateOf(const Node& node, UIState& out);
    // The state of `node` as a child of a node with state `parent`.
    static UIState ChildState(const Node& node, const UIState& parent);
    // The root state of a canvas (before its own node's groups and masks).
    static UIState CanvasState(const Canvas& canvas);
    // Applies the node's CanvasGroup and RectMask to a state.
    static void ApplyModifiers(const Node& node, UIState& state);
};

}  // namespace platform
