/*
 * Draws a node as a plain filled rectangle, a sliced picture of up to nine cells, or a single
 * textured rectangle. The colour is settled first, from the image's own, the Button's tint and the
 * inherited alpha, and is shared by all three ways.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/ButtonTint.h"

namespace platform {
namespace {
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void Image::DrawGraphic(RenderContext& ctx, const UIState& state) {
    Color c = color();
    if (const Button* button = node().GetComponent<Button>()) c = Multiply(c, ButtonTint::For(*button, state.interactable));
    c.a *= state.alpha;
    if (c.a <= 0) return;
    Rect r = state.rect;
    if (!sprite_) {
        ctx.FillRect(r, c);
        return;
    }
    float tw = float(sprite_->width()), th = float(sprite_->height());
    if (type_ == Type::Sliced && (border_.left > 0 || border_.top > 0 || border_.right > 0 || border_.bottom > 0)) {
        // Borders keep their size (in reference pixels); when the rectangle is too small they
        // shrink together so the corners never overlap.
        float l = border_.left * state.scale, rgt = border_.right * state.scale;
        float t = border_.top * state.scale, b = border_.bottom * state.scale;
        // With left and right borders of 30 in a width of 40, fx is 40/60, so each becomes 20 and
        // the empty middle column is skipped below.
        float fx = (l + rgt) > r.w && (l + rgt) > 0 ? r.w / (l + rgt) : 1.0f;
        float fy = (t + b) > r.h && (t + b) > 0 ? r.h / (t + b) : 1.0f;
        l *= fx; rgt *= fx; t *= fy; b *= fy;
        const float xs[4] = {r.x, r.x + l, r.x + r.w - rgt, r.x + r.w};
        const float ys[4] = {r.y, r.y + t, r.y + r.h - b, r.y + r.h};
        // Taken from the unshrunk border, so a shrunken corner shows its whole picture part
        // squeezed, not cropped.
        const float us[4] = {0, border_.left / tw, 1 - border_.right / tw, 1};
        const float vs[4] = {0, border_.top / th, 1 - border_.bottom / th, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                if (cell.w <= 0 || cell.h <= 0) continue;
                ctx.DrawTexture(sprite_, cell, c, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
            }
        return;
    }
    if (preserveAspect_ && tw > 0 && th > 0 && r.w > 0 && r.h > 0) {
        // The smaller ratio fits both sides: a 200x100 picture in a 100x100 rectangle gets 0.5,
        // giving 100x50 with 25 pixels free above and below.
        float s = std::min(r.w / tw, r.h / th);
        float w = tw * s, h = th * s;
        r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
    }
    ctx.DrawTexture(sprite_, r, c);
}

}  // namespace platform
