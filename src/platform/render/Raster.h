#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace platform::raster {

// Whole-pixel rectangle, [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A 32-bit picture in memory, bytes R,G,B,A (straight alpha).
struct Pixels {
    uint8_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;  // pitch in bytes
    // Where a source picture's texels that are not fully transparent lie, so that drawing can
    // skip the rest: all of them inside `content`, and those of row y in [spans[2y], spans[2y+1])
    // when `spans` is given (an empty row has an empty span).
    Box content{0, 0, 1 << 30, 1 << 30};
    const int32_t* spans = nullptr;
};

// The content box and row spans of a picture (spans: two per row).
Box ContentOf(const Pixels& src, int32_t* spans);

// Straight-alpha colour in 0..255.
struct Rgba8 { uint32_t r = 255, g = 255, b = 255, a = 255; };

// The frame's own loops for what the screens draw most: a pixel is drawn when its centre lies
// inside the shape; pictures are sampled at the nearest texel. Everything stays inside `clip`.

// Solid colour (blended "over" unless it is opaque) over an axis-aligned rectangle.
void FillRect(Pixels& dst, Box clip, float x0, float y0, float x1, float y1, Rgba8 color);
// `count` pixels in a row blended with one colour, exactly as FillRect blends each of them.
void BlendUniform(uint32_t* pixels, size_t count, Rgba8 color);
// A picture part [u0,u1) x [v0,v1) (texels) stretched over an axis-aligned rectangle; a
// rectangle given right to left or bottom to top shows the picture mirrored. `opaque`: every
// texel of the picture is opaque, so an opaque untinted copy needs no blending.
void CopyRect(Pixels& dst, Box clip, const Pixels& src, bool opaque, float u0, float v0, float u1, float v1,
              float x0, float y0, float x1, float y1, Rgba8 tint);
// A parallelogram: corner `o` shows the picture part's top-left, o+ex its top-right, o+ey its
// bottom-left. Without a picture (src.data null) it is filled with `tint`. False when the
// corners are not a parallelogram (the caller draws it another way).
bool DrawParallelogram(Pixels& dst, Box clip, const Pixels& src, float u0, float v0, float u1, float v1,
                       const Vec2 corners[4], Rgba8 tint);

// Receives the runs [x0, x1) of row y where two drawings differ.
class DiffSink {
public:
    virtual void Mark(int y, int x0, int x1) = 0;

protected:
    ~DiffSink() = default;
};

// The pixels of a frame `frameW` x `frameH`, within `clip`, that drawing a picture part
// [u0,u1) x [v0,v1) over the rectangle `a` (x0, y0, x1, y1, as CopyRect takes them) leaves
// otherwise than drawing it over `b`, with the same tint: only those whose texel (or whether
// any is shown) changes, and of them only those showing another colour.
void DiffCopies(int frameW, int frameH, Box clip, const Pixels& src, float u0, float v0, float u1, float v1,
                const float a[4], const float b[4], DiffSink& sink);
// The frame column each output column shows, kept as runs of neighbouring columns.
struct ColumnRuns {
    std::vector<int> first;                 // the column of each output column
    std::vector<std::pair<int, int>> runs;  // output column, length: columns one after another
    void Set(const int* columns, int n);
};

// `n` frame pixels (bytes R,G,B,A) into a 32-bit format whose channels sit at bit `rs`, `gs`,
// `bs`, with the bits `fixed` set in each (a window's opaque alpha); `columns` names the frame
// pixel of each output pixel (null: the next one each time).
void ConvertRow(const uint32_t* from, const ColumnRuns* columns, uint32_t* to, int n, int rs, int gs, int bs,
                uint32_t fixed);

}  // namespace platform::raster
