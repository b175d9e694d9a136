#pragma once
#include <string>

namespace platform {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// How a text is laid out: the font (a resource name under the content root), its size in
// screen pixels, alignment inside the text's rectangle, and wrapping at the rectangle's width.
struct TextStyle {
    std::string font = "Fonts/DejaVuSans.ttf";
    int pixelSize = 32;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace platform
