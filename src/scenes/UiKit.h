#pragma once
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace platform {
class Button;
class Image;
class Node;
}  // namespace platform

// The few shapes every built screen is made of, in the game's palette: night violet panels,
// warm parchment text, a rose accent for what can be pressed.
class UiKit {
public:
    UiKit() = delete;

    static constexpr platform::Color Night{0.13f, 0.09f, 0.19f, 1};
    static constexpr platform::Color Panel{0.22f, 0.16f, 0.30f, 0.94f};
    static constexpr platform::Color Parchment{0.98f, 0.94f, 0.86f, 1};
    static constexpr platform::Color Ink{0.20f, 0.14f, 0.22f, 1};
    static constexpr platform::Color Accent{0.83f, 0.42f, 0.52f, 1};
    static constexpr platform::Color Gold{0.96f, 0.80f, 0.45f, 1};
    static constexpr const char* RegularFont = "Fonts/DejaVuSans.ttf";
    static constexpr const char* BoldFont = "Fonts/DejaVuSans-Bold.ttf";

    // The node fills its parent, inset by `margin` reference pixels on every side.
    static void Stretch(platform::Node& node, float margin = 0);
    // Anchored to a band of the parent: x from `left` to `right`, y from `top` to `bottom`
    // (fractions, y down).
    static void Band(platform::Node& node, float left, float top, float right, float bottom);
    // A fixed size at a point of the parent (fractions, y down).
    static void Place(platform::Node& node, platform::Vec2 anchor, platform::Vec2 size);

    static platform::Image* AddPanel(platform::Node& node, platform::Color color);
    static platform::Text* AddText(platform::Node& node, std::string_view text, int fontSize, platform::Color color,
                                   platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                                   bool bold = false);
    // A child label filling `parent` inset by `margin`.
    static platform::Text* AddLabel(platform::Node& parent, std::string name, std::string_view text, int fontSize,
                                    platform::Color color, float margin = 0,
                                    platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                                    bool bold = false);
    // A rose button with a centred label, as a child of `parent`.
    static platform::Button* AddButton(platform::Node& parent, std::string name, std::string_view label,
                                       platform::Vec2 anchor, platform::Vec2 size);
};
