#pragma once

namespace platform {

// The local transform of a bone relative to its parent: translation, rotation in degrees
// (counter-clockwise, y up) and scale. Animations and mixing work on these values.
struct BonePose {
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;

    friend bool operator==(const BonePose&, const BonePose&) = default;
};

inline BonePose Lerp(const BonePose& a, const BonePose& b, float t) {
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.rotation, b.rotation), mix(a.scaleX, b.scaleX),
            mix(a.scaleY, b.scaleY)};
}

}  // namespace platform
