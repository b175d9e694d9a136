#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {
class Button;
class Node;
class Texture;
}  // namespace platform

// One picture of the interface art: drawn sliced, with the text inset by its padding (reference
// pixels) in its own colour.
struct UiArt {
    struct Padding { float left = 0, top = 0, right = 0, bottom = 0; };
    std::shared_ptr<platform::Texture> picture;
    platform::Image::Border border;
    Padding padding;
    platform::Color text;
};

// The bubble and panel pictures listed in "UI/bubbles.json". An entry that is malformed or
// whose picture cannot be loaded is left out with a warning, so its panel stays flat.
class UiArtSet {
public:
    static constexpr const char* Manifest = "UI/bubbles.json";

    // Reads the manifest under the content root; a missing or unreadable one gives an empty set.
    static std::shared_ptr<const UiArtSet> Load(std::string_view manifest = Manifest);
    // Nothing when the picture is not in the set.
    const UiArt* Find(std::string_view name) const;

private:
    std::map<std::string, UiArt, std::less<>> _art;
};

// The few shapes every built screen is made of, in the game's palette: night violet panels,
// warm parchment text, a rose accent for what can be pressed.
class UiKit {
public:
    UiKit() = delete;

    static constexpr platform::Color Night{0.13f, 0.09f, 0.19f, 1};
    static constexpr platform::Color Panel{0.22f, 0.16f, 0.30f, 0.94f};
    static constexpr platform::Color Parchment{0.98f, 0.94f, 0.86f, 1};
    static constexpr platform::Color Ink{0.20f, 0.14f, 0.22f, 1};
    // Dark enough that Parchment letters on it reach 4.5:1.
    static constexpr platform::Color Accent{0.66f, 0.27f, 0.44f, 1};
    static constexpr platform::Color Gold{0.96f, 0.80f, 0.45f, 1};
    static constexpr const char* RegularFont = "Fonts/DejaVuSans.ttf";
    static constexpr const char* BoldFont = "Fonts/DejaVuSans-Bold.ttf";

    // The node fills its parent, inset by `margin` reference pixels on every side.
    static void Stretch(platform::Node& node, float margin = 0);
    // Anchored to a band of the parent: x from `left` to `right`, y from `top` to `bottom`
    // (fractions, y down).
    static void Band(platform::Node& node, float left, float top, float right, float bottom);
    // The node fills its parent, inset by its own amount on each side (reference pixels).
    static void Inset(platform::Node& node, float left, float top, float right, float bottom);
    // A fixed size at a point of the parent (fractions, y down).
    static void Place(platform::Node& node, platform::Vec2 anchor, platform::Vec2 size);
    // Any other rectangle, every value given: anchors and pivot as fractions (y down), the
    // position of the pivot from the anchors and the size beyond them in reference pixels.
    static void Pin(platform::Node& node, platform::Vec2 anchorMin, platform::Vec2 anchorMax, platform::Vec2 pivot,
                    platform::Vec2 position, platform::Vec2 size);

    static platform::Image* AddPanel(platform::Node& node, platform::Color color);
    // The picture sliced over the node, or without one a flat panel of `flat`.
    static platform::Image* AddArtPanel(platform::Node& node, const UiArt* art, platform::Color flat);
    // A round icon filling the node, or without the picture a flat panel of `flat` with
    // `glyph` on it. A missing picture is logged.
    static platform::Image* AddIcon(platform::Node& node, std::string_view picture, platform::Color flat,
                                    std::string_view glyph);
    // The picture if it is shipped, else nothing (with a warning naming `what`).
    static std::shared_ptr<platform::Texture> ShippedPicture(std::string_view picture, std::string_view what);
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
    // A round-cornered square button with a glyph, on the right edge of `parent`, its top `top`
    // above the bottom (the in-game menu's and the wardrobe preview's buttons).
    static platform::Button* AddGlyphButton(platform::Node& parent, std::string name, float top, platform::Color color,
                                            std::string_view glyph);
};
