/*
 * Works out where an image's four corners lie on its bone by measuring from the pivot, rotating
 * around it and then shifting by (x, y).
 */
#include "platform/skeleton/Attachment.h"

#include <numbers>

namespace platform {

std::array<Vec2, 4> Attachment::Corners() const {
    // Width 100 with pivotX 0.25 gives -25 and 75.
    const float left = -pivotX * width, right = (1 - pivotX) * width;
    const float bottom = -pivotY * height, top = (1 - pivotY) * height;
    const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    auto place = [&](float px, float py) { return Vec2{x + c * px - s * py, y + s * px + c * py}; };
    return {place(left, top), place(right, top), place(right, bottom), place(left, bottom)};
}

}  // namespace platform
