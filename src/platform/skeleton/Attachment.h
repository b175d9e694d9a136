#pragma once
#include <array>
#include <string>

#include "platform/core/Math.h"

namespace platform {

// An image hung on a slot's bone. The image is width x height units in bone space; its pivot
// (fractions of the size, (0,0) = bottom-left, y up) sits at (x, y) of the bone, turned by
// `rotation` degrees.
struct Attachment {
    std::string image;  // path relative to the content root
    float x = 0, y = 0;
    float rotation = 0;
    float width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;

    // Corners in bone space, in the image's top-left, top-right, bottom-right, bottom-left
    // order (the order the renderer's quads take).
    std::array<Vec2, 4> Corners() const;

    friend bool operator==(const Attachment&, const Attachment&) = default;
};

}  // namespace platform
