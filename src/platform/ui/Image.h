#pragma once
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

// A picture (or, without one, a plain colour) filling the node's rectangle, multiplied by its
// colour. Sliced: the border (picture pixels from the left, top, right and bottom edges)
// keeps its size, drawn at reference-pixel scale, and the middle stretches. When the node
// has a Button, the Button's tint (ButtonTint, or the defaults) multiplies the colour.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };
    struct Border { float left = 0, top = 0, right = 0, bottom = 0; };

    Image() : Graphic(true) {}
    const std::shared_ptr<Texture>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    Border border() const { return border_; }
    void SetBorder(Border b) { border_ = b; }
    // Simple pictures only: fit inside the rectangle keeping the picture's aspect.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }

    void DrawGraphic(RenderContext& context, const UIState& state) override;

private:
    std::shared_ptr<Texture> sprite_;
    Type type_ = Type::Simple;
    Border border_{};
    bool preserveAspect_ = false;
};

}  // namespace platform
