#pragma once
#include <cstdlib>

#include "platform/render/PixelImage.h"

// Colour tests for the picture tests of whole screens.
namespace pixels {

// Every channel within `tolerance` of (r, g, b).
inline bool Near(platform::PixelImage::RGB p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}
inline bool Near(platform::PixelImage::RGB p, platform::PixelImage::RGB q, int tolerance) {
    return Near(p, q.r, q.g, q.b, tolerance);
}

// The share of the points of a grid of `step` over [x0, x1) x [y0, y1) for which test(x, y)
// holds: for a test that compares two pictures at the same place.
template <typename Test>
double GridShare(int x0, int y0, int x1, int y1, Test test, int step = 4) {
    int passed = 0, total = 0;
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            ++total;
            if (test(x, y)) ++passed;
        }
    return total ? static_cast<double>(passed) / total : 0;
}

// The share of every other pixel of [x0, x1) x [y0, y1) that passes `test`.
template <typename Test>
double Share(const platform::PixelImage& img, int x0, int y0, int x1, int y1, Test test) {
    return GridShare(x0, y0, x1, y1, [&](int x, int y) { return test(img.At(x, y)); }, 2);
}

}  // namespace pixels
