/*
 * Holds a label's text settings and turns them, with a scale, into the style used for both
 * measuring and drawing.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/render/Fonts.h"
#include "platform/render/RenderContext.h"

namespace platform {

TextStyle Text::StyleAt(float scale) const {
    TextStyle s;
    s.font = font_;
    // Size 32 at scale 0.75 gives 24 pixels; tiny scales still give 1.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    // The anchors run in rows of three: MiddleRight is 5, so column 2 and row 1.
    int a = static_cast<int>(alignment_);
    s.horizontal = static_cast<HorizontalAlign>(a % 3);
    s.vertical = static_cast<VerticalAlign>(a / 3);
    s.wrap = wrap_;
    s.lineSpacing = lineSpacing_;
    return s;
}

Vec2 Text::PreferredSize(float width) const {
    return Fonts::Measure(text_, StyleAt(1), wrap_ ? width : 0);
}

void Text::DrawGraphic(RenderContext& ctx, const UIState& state) {
    Color c = color();
    c.a *= state.alpha;
    if (text_.empty() || c.a <= 0) return;
    ctx.DrawText(text_, state.rect, StyleAt(state.scale), c);
}

}  // namespace platform
