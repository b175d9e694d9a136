#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Texture;

// One recorded drawing call, already in screen pixels.
struct DrawCommand {
    enum class Kind : uint8_t { Textured, Fill };
    Kind kind = Kind::Fill;
    const Texture* texture = nullptr;
    uint64_t textureId = 0, textureVersion = 0;
    Vec2 v[4];
    Rect uv{0, 0, 1, 1};
    Color color{};
    bool clipped = false;
    Rect clip{};
    // Drawn by a looping idle motion (a breath, a blink): not part of what the command shows.
    bool idleMotion = false;

    friend bool operator==(const DrawCommand& a, const DrawCommand& b) {
        if (a.kind != b.kind || a.textureId != b.textureId || a.textureVersion != b.textureVersion ||
            !(a.color == b.color) || a.clipped != b.clipped || !(a.uv == b.uv))
            return false;
        if (a.clipped && !(a.clip == b.clip)) return false;
        for (int i = 0; i < 4; ++i)
            if (!(a.v[i] == b.v[i])) return false;
        return true;
    }
};

// What one frame draws; compared with the previous frame's to skip unchanged frames.
struct DisplayList {
    Color clear = Color::Black();
    std::vector<DrawCommand> commands;
    std::vector<std::shared_ptr<Texture>> textures;  // keeps the drawn pictures alive

    void Clear() { commands.clear(); textures.clear(); }
    bool SameAs(const DisplayList& o) const { return clear == o.clear && commands == o.commands; }
};

}  // namespace platform
