#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TextStyle.h"

namespace platform {

class Texture;
class TextCache;
struct DisplayList;

enum class Space { World, Screen };

// Four corners of a picture, in the order top-left, top-right, bottom-right, bottom-left of
// the picture (so any rotation, flip or skew of a sprite is just other corners). World space
// is y up, in world units; screen space is y down, in pixels.
struct Quad {
    Vec2 corners[4];
    static Quad FromRect(Rect r) { return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}}; }
};

// What a drawable gets each frame. Calls record what to draw; the renderer compares the
// recording with the previous frame's and only rasterizes when they differ, so a drawable
// simply describes its whole picture every frame. Colours are straight alpha, blended "over".
class RenderContext {
public:
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // The camera of this frame: world units -> screen pixels. Without a camera, world space
    // is drawn as if the camera sat at the origin with orthographicSize 5.
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    float pixelsPerWorldUnit() const { return pixelsPerUnit_; }

    // A picture (or the part `uv` of it, in 0..1 of its size) stretched over four corners,
    // its colours multiplied by `color`. A null texture draws nothing.
    void DrawQuad(const std::shared_ptr<Texture>& texture, const Quad& quad, Color color, Space space,
                  Rect uv = {0, 0, 1, 1});
    void DrawTexture(const std::shared_ptr<Texture>& texture, Rect screenRect, Color color, Rect uv = {0, 0, 1, 1});
    void FillQuad(const Quad& quad, Color color, Space space);
    void FillRect(Rect screenRect, Color color);
    // UTF-8 text laid out in a screen rectangle (see TextStyle); the rendered lines are cached
    // until the text, style or width change. Glyphs are tinted by `color`.
    void DrawText(std::string_view utf8, Rect screenRect, const TextStyle& style, Color color);

    // Clipping to screen rectangles; nested clips intersect. Every Push needs its Pop.
    void PushClip(Rect screenRect);
    void PopClip();
    bool clipping() const { return !clips_.empty(); }
    Rect clipRect() const;

    // What is drawn while this is set moves only by a looping idle animation (a breath, a
    // blink): a window may show its changes at the rate such motion needs rather than every
    // frame. Cleared after each drawable.
    void SetIdleMotion(bool idle) { idleMotion_ = idle; }

private:
    friend class Renderer;
    RenderContext() = default;
    void Begin(DisplayList* list, TextCache* text, int width, int height, Vec2 cameraPosition, float orthographicSize);
    Vec2 ToScreen(Vec2 p, Space space) const { return space == Space::World ? WorldToScreen(p) : p; }

    DisplayList* list_ = nullptr;
    TextCache* text_ = nullptr;
    int width_ = 0, height_ = 0;
    Vec2 camera_{};
    float pixelsPerUnit_ = 1;
    std::vector<Rect> clips_;
    bool idleMotion_ = false;
};

}  // namespace platform
