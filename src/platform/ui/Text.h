#pragma once
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/TextStyle.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// A UTF-8 label in the node's rectangle: wrapped at its width (unless wrapping is off),
// aligned by `alignment`, font size in reference pixels. Lines that do not fit in the height
// overflow below. Not a raycast target unless set to be.
class Text : public Graphic {
public:
    Text() : Graphic(false) {}
    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_ = text; }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
    // A font resource under the content root ("Fonts/DejaVuSans-Bold.ttf").
    const std::string& font() const { return font_; }
    void SetFont(std::string_view resourceName) { font_ = resourceName; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool w) { wrap_ = w; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }

    // Size the text needs in reference pixels when wrapped at `width` reference pixels
    // (or unwrapped when width <= 0).
    Vec2 PreferredSize(float width) const;
    // The style used to draw at `scale` screen pixels per reference pixel.
    TextStyle StyleAt(float scale) const;

    void DrawGraphic(RenderContext& context, const UIState& state) override;

private:
    std::string text_;
    std::string font_ = "Fonts/DejaVuSans.ttf";
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1;
};

}  // namespace platform
