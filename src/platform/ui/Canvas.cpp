/*
 * Converts between reference and screen pixels and draws the canvas's tree. DrawScreen passes a
 * DrawVisitor to UITree::Walk; Enter opens a node's clip and draws its graphics, and Exit closes
 * that clip.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UITree.h"

namespace platform {
namespace {

class DrawVisitor final : public UITree::Visitor {
public:
    explicit DrawVisitor(RenderContext& ctx) : ctx_(ctx) {}
    bool Enter(const Node& node, const UIState& state) override {
        bool masks = false;
        for (auto& c : node.components())
            if (!c->IsDestroying() && c->enabled() && dynamic_cast<const RectMask*>(c.get())) masks = true;
        if (masks) ctx_.PushClip(state.rect);
        // Recorded before the early return below, so the stack has an entry for a fully
        // transparent node too and Exit can pop without asking why Enter stopped.
        masked_.push_back(masks);
        if (state.alpha <= 0) return false;  // nothing below can show
        for (auto& c : node.components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->DrawGraphic(ctx_, state);
        }
        return true;
    }
    void Exit(const Node&, const UIState&) override {
        if (masked_.back()) ctx_.PopClip();
        masked_.pop_back();
    }

private:
    RenderContext& ctx_;
    std::vector<bool> masked_;
};

}  // namespace

float Canvas::scaleFactor() const {
    float sw = Screen::width() / (reference_.x > 0 ? reference_.x : 1.0f);
    float sh = Screen::height() / (reference_.y > 0 ? reference_.y : 1.0f);
    // Blending logarithms gives a geometric mean: with a scale of 2 across, 1 down and match_ at
    // 0.5 the result is about 1.41, not 1.5.
    return std::exp(std::log(sw) + (std::log(sh) - std::log(sw)) * match_);
}

Rect Canvas::pixelRect() const { return {0, 0, float(Screen::width()), float(Screen::height())}; }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    float s = scaleFactor();
    return {screen.x / s, screen.y / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    float s = scaleFactor();
    return {canvas.x * s, canvas.y * s};
}

// Climbs to the top without stopping at the first hit, so the last canvas found is the outermost.
Canvas* Canvas::RootOf(const Node& node) {
    Canvas* found = nullptr;
    for (const Node* n = &node; n; n = n->parent())
        if (Canvas* c = n->GetComponent<Canvas>()) found = c;
    return found;
}

bool Canvas::drawnByParent() const {
    const Node* parent = node().parent();
    // The search starts at the parent because starting at this node would find this canvas itself.
    return parent && parent->GetComponentInParent<Canvas>() != nullptr;
}

void Canvas::Awake() { EventSystem::current(); }

void Canvas::DrawScreen(RenderContext& context) {
    DrawVisitor visitor(context);
    UITree::Walk(*this, visitor);
}

}  // namespace platform
