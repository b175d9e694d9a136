/*
 * Records drawing calls as commands in a display list instead of painting pixels. Begin binds the
 * list, text cache, frame size and camera for one frame; until it has run there is no list and the
 * drawing calls record nothing. Corners are brought to screen pixels as they are recorded, and
 * each command carries the innermost clip and the idle-motion flag of that moment. Textures and
 * text end up in DrawQuad, plain rectangles in FillQuad, and commands keep the order of the calls.
 */
#include "platform/render/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DisplayList.h"
#include "platform/render/TextCache.h"
#include "platform/render/Texture.h"

namespace platform {

void RenderContext::Begin(DisplayList* list, TextCache* text, int width, int height, Vec2 cameraPosition,
                          float orthographicSize) {
    list_ = list;
    text_ = text;
    width_ = width;
    height_ = height;
    camera_ = cameraPosition;
    // The orthographic size is half the visible height in world units: a height of 1080 with size
    // 5 gives 108 pixels per unit. A size of zero or less falls back to 5, which also avoids a
    // division by zero.
    pixelsPerUnit_ = height / (2.0f * (orthographicSize > 0 ? orthographicSize : 5.0f));
    clips_.clear();
    idleMotion_ = false;
}

Vec2 RenderContext::WorldToScreen(Vec2 world) const {
    return {(world.x - camera_.x) * pixelsPerUnit_ + width_ * 0.5f, height_ * 0.5f - (world.y - camera_.y) * pixelsPerUnit_};
}

Vec2 RenderContext::ScreenToWorld(Vec2 screen) const {
    return {(screen.x - width_ * 0.5f) / pixelsPerUnit_ + camera_.x, (height_ * 0.5f - screen.y) / pixelsPerUnit_ + camera_.y};
}

Rect RenderContext::clipRect() const {
    return clips_.empty() ? Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)} : clips_.back();
}

void RenderContext::PushClip(Rect r) {
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        float x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
        // Clips that do not overlap leave a zero-sized rectangle rather than a negative one, and
        // it is still pushed so that the matching PopClip removes the right entry.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
}

void RenderContext::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void RenderContext::DrawQuad(const std::shared_ptr<Texture>& texture, const Quad& quad, Color color, Space space, Rect uv) {
    if (!list_ || !texture || texture->width() <= 0 || color.a <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Textured;
    c.texture = texture.get();
    c.textureId = texture->id();
    c.textureVersion = texture->version();
    for (int i = 0; i < 4; ++i) c.v[i] = ToScreen(quad.corners[i], space);
    c.uv = uv;
    c.color = color;
    if (!clips_.empty()) { c.clipped = true; c.clip = clips_.back(); }
    c.idleMotion = idleMotion_;
    list_->commands.push_back(c);
    // The command holds only a raw pointer; this shared reference keeps the texture alive as long
    // as the list. Only repeats in a row are dropped, so a texture may appear more than once.
    if (list_->textures.empty() || list_->textures.back() != texture) list_->textures.push_back(texture);
}

void RenderContext::DrawTexture(const std::shared_ptr<Texture>& texture, Rect r, Color color, Rect uv) {
    DrawQuad(texture, Quad::FromRect(r), color, Space::Screen, uv);
}

void RenderContext::FillQuad(const Quad& quad, Color color, Space space) {
    if (!list_ || color.a <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    for (int i = 0; i < 4; ++i) c.v[i] = ToScreen(quad.corners[i], space);
    c.color = color;
    if (!clips_.empty()) { c.clipped = true; c.clip = clips_.back(); }
    c.idleMotion = idleMotion_;
    list_->commands.push_back(c);
}

void RenderContext::FillRect(Rect r, Color color) { FillQuad(Quad::FromRect(r), color, Space::Screen); }

void RenderContext::DrawText(std::string_view utf8, Rect r, const TextStyle& style, Color color) {
    if (!text_ || utf8.empty() || color.a <= 0) return;
    auto texture = text_->Get(utf8, style, r.w);
    if (!texture) return;
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    float x = r.x, y = r.y;
    // The offset goes negative when the text is wider than the rectangle, so it then overhangs
    // both sides equally.
    if (style.horizontal == HorizontalAlign::Center) x = r.x + (r.w - w) * 0.5f;
    else if (style.horizontal == HorizontalAlign::Right) x = r.x + r.w - w;
    if (style.vertical == VerticalAlign::Middle) y = r.y + (r.h - h) * 0.5f;
    else if (style.vertical == VerticalAlign::Bottom) y = r.y + r.h - h;
    // Whole pixels keep glyphs sharp.
    DrawTexture(texture, {std::round(x), std::round(y), w, h}, color);
}

}  // namespace platform
