#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RenderContext;

// What the interface walk knows about a node when it draws or hit-tests it.
struct UIState {
    Rect rect{};               // the node's rectangle, screen pixels
    float scale = 1;           // screen pixels per reference pixel (canvas and node scales)
    float alpha = 1;           // product of the CanvasGroup alphas above (and on) the node
    bool interactable = true;  // no CanvasGroup above has interactable false
    bool raycasts = true;      // no CanvasGroup above has blocksRaycasts false
    bool clipped = false;      // a RectMask above clips to `clip`
    Rect clip{};
};

// Base of everything the interface draws (Image, Text, and widgets with their own look).
// Drawn in hierarchy order; a Graphic with raycastTarget catches presses over its rectangle.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // Records the graphic for this frame; `state.alpha` must multiply its own alpha.
    virtual void DrawGraphic(RenderContext& context, const UIState& state) = 0;
    // Whether a press at `screen` hits it; by default anywhere in its rectangle (and clip).
    virtual bool HitTest(Vec2 screen, const UIState& state) const;

protected:
    explicit Graphic(bool raycastTarget = true) : raycastTarget_(raycastTarget) {}

private:
    Color color_ = Color::White();
    bool raycastTarget_;
};

}  // namespace platform
