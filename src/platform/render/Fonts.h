#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TextStyle.h"

namespace platform {

class Texture;

// Text layout and rasterization with the fonts under the content root. Fonts are opened once
// per size and kept. A font that cannot be opened is logged once and draws nothing.
class Fonts {
public:
    struct Layout {
        std::vector<std::string> lines;
        std::vector<int> widths;
        int lineSkip = 0;  // pixels from one baseline to the next
        int height = 0;    // of the whole block
        int width = 0;     // of the widest line
    };
    // Breaks text into lines: at '\n', and (with style.wrap and width > 0) at spaces, or inside
    // a word too long for a line.
    static Layout LayOut(std::string_view utf8, const TextStyle& style, float width);
    static Vec2 Measure(std::string_view utf8, const TextStyle& style, float width);
    // White glyphs on transparent, each line aligned by style.horizontal within the block.
    static std::shared_ptr<Texture> Render(std::string_view utf8, const TextStyle& style, float width);
    // Why the font resource cannot be opened, or "" when it opens. Keeps nothing open.
    static std::string Check(std::string_view resource);
};

}  // namespace platform
