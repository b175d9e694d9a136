#pragma once
#include "platform/core/Math.h"
#include "platform/skeleton/BonePose.h"

namespace platform {

// A bone of a skeleton instance: its local pose and, after Skeleton::UpdateWorldTransform, the
// affine transform from bone space to skeleton space (y up):
//   skeleton = (a*x + b*y + worldX, c*x + d*y + worldY).
struct Bone {
    int index = 0;
    int parent = -1;
    BonePose local;
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0, worldY = 0;

    Vec2 LocalToSkeleton(Vec2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }
};

}  // namespace platform
