#pragma once
#include "platform/core/Math.h"
#include "platform/render/ScreenLayer.h"

namespace platform {

class Node;

// Root of an interface tree drawn in screen space on top of the world. Layout values below it
// (anchoredPosition, sizeDelta, font sizes) are in reference pixels: the canvas scales the
// reference resolution to the screen, blending between matching the width (0) and the height
// (1) on a log scale. The canvas node fills the screen whatever its own RectLayout says.
//
// Children are drawn in hierarchy order (later siblings on top). A Canvas below another
// Canvas is drawn as part of its parent's tree.
class Canvas : public ScreenLayer {
public:
    Vec2 referenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 r) { reference_ = r; }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }

    // Screen pixels per reference pixel for the current Screen size.
    float scaleFactor() const;
    // The canvas's rectangle in screen pixels (the whole screen).
    Rect pixelRect() const;
    // Screen pixels <-> reference pixels (both y down, from the top-left corner).
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // The canvas whose tree holds `node` (the outermost one), or null.
    static Canvas* RootOf(const Node& node);

    void DrawScreen(RenderContext& context) override;
    bool drawnByParent() const override;

protected:
    void Awake() override;  // makes sure pointer routing is installed

private:
    Vec2 reference_{720, 1280};
    float match_ = 0.5f;
};

}  // namespace platform
