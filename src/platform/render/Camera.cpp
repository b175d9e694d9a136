/*
 * Converts points between world units and screen pixels and tweens the zoom; the two conversions
 * undo each other, both scaling by the current Screen height and orthographicSize_.
 */
#include "platform/render/Camera.h"

#include "platform/core/Node.h"
#include "platform/render/Screen.h"

namespace platform {

Camera* Camera::main() { return FindObjectOfType<Camera>(); }

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    Vec3 p = node().position();
    // Pixels per world unit: 1280 / (2 * 5) = 128, so a point one unit above the camera lands 128
    // pixels above the centre.
    float ppu = Screen::height() / (2.0f * orthographicSize_);
    return {(world.x - p.x) * ppu + Screen::width() * 0.5f, Screen::height() * 0.5f - (world.y - p.y) * ppu};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec3 p = node().position();
    float ppu = Screen::height() / (2.0f * orthographicSize_);
    return {(screen.x - Screen::width() * 0.5f) / ppu + p.x, (Screen::height() * 0.5f - screen.y) / ppu + p.y};
}

TweenHandle DOOrthoSize(Camera& camera, float to, float duration) {
    Camera* c = &camera;
    return TweenFloat(c, [c] { return c->orthographicSize(); }, [c](float v) { c->SetOrthographicSize(v); }, to, duration);
}

}  // namespace platform
