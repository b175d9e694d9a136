#pragma once
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Tween.h"
#include "platform/render/WorldDrawable.h"

namespace platform {

class Texture;

// A picture in world space, centred on its node (pivot 0..1 of the picture, default centre),
// sized by pixelsPerUnit, turned, scaled and flipped with the node's transform.
class SpriteRenderer : public WorldDrawable {
public:
    const std::shared_ptr<Texture>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 1; }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }
    // Size of the picture in world units before the node's scale.
    Vec2 size() const;

    void Draw(RenderContext& context) override;

private:
    std::shared_ptr<Texture> sprite_;
    Color color_ = Color::White();
    float pixelsPerUnit_ = 100;
    Vec2 pivot_{0.5f, 0.5f};
    bool flipX_ = false, flipY_ = false;
};

TweenHandle DOFade(SpriteRenderer& sprite, float alpha, float duration);
TweenHandle DOColor(SpriteRenderer& sprite, Color to, float duration);

}  // namespace platform
