#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Tween.h"

namespace platform {

// An orthographic camera. The view is centred on the node's world position; it shows
// 2 * orthographicSize world units of height, and as much width as the screen's aspect gives.
// The first active camera found (persistent scene first, then hierarchy order) is the one drawn.
class Camera : public Component {
public:
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size > 0.0001f ? size : 0.0001f; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    // The camera drawn this frame, or null.
    static Camera* main();

    // Conversions for this camera with the current Screen size (screen: pixels, y down).
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;

private:
    float orthographicSize_ = 5;
    Color background_ = Color::Black();
};

// Tweens the camera's orthographicSize.
TweenHandle DOOrthoSize(Camera& camera, float to, float duration);

}  // namespace platform
