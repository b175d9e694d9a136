/*
 * Turns a sprite's size, pivot and flips into four world-space corners for the render context, and
 * lets tweens drive its colour.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Node.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"

namespace platform {

Vec2 SpriteRenderer::size() const {
    if (!sprite_) return {};
    return {sprite_->width() / pixelsPerUnit_, sprite_->height() / pixelsPerUnit_};
}

void SpriteRenderer::Draw(RenderContext& context) {
    if (!sprite_) return;
    Vec2 s = size();
    // The pivot lands on the node's origin: a 200x100 picture at 100 pixels per unit with pivot
    // 0.5, 0.5 spans x -1..1 and y -0.5..0.5.
    float left = -pivot_.x * s.x, right = left + s.x;
    float bottom = -pivot_.y * s.y, top = bottom + s.y;
    // Swapping edges mirrors the picture within the same rectangle, since the quad's corner order
    // stays the same.
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    const Node& n = node();
    Quad q{{n.TransformPoint({left, top}), n.TransformPoint({right, top}), n.TransformPoint({right, bottom}),
            n.TransformPoint({left, bottom})}};
    context.DrawQuad(sprite_, q, color_, Space::World);
}

TweenHandle DOFade(SpriteRenderer& sprite, float alpha, float duration) {
    SpriteRenderer* s = &sprite;
    // Each step rereads the whole colour and replaces only alpha, so a tint changed during the
    // fade survives.
    return TweenFloat(s, [s] { return s->color().a; },
                      [s](float a) { Color c = s->color(); c.a = a; s->SetColor(c); }, alpha, duration);
}

TweenHandle DOColor(SpriteRenderer& sprite, Color to, float duration) {
    SpriteRenderer* s = &sprite;
    return TweenColor(s, [s] { return s->color(); }, [s](Color c) { s->SetColor(c); }, to, duration);
}

}  // namespace platform
