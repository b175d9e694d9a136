// Drawing that skips a picture's fully transparent texels must leave exactly the pixels that
// walking every texel leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/Raster.h"

using namespace platform;
using namespace platform::raster;

namespace {

// A picture with transparent margins and a ragged, half-transparent outline.
struct Sprite {
    std::vector<uint32_t> texels;
    // Two entries a row: the first visible column at 2 * y and the column after the last at 2 * y
    // + 1.
    std::vector<int32_t> spans;
    // Both views point into `texels`, and only `bounded` carries the content box and spans, so
    // drawing each one compares the two paths on the same picture. A copied Sprite would still
    // point at the original's vectors.
    Pixels plain, bounded;

    Sprite(int w, int h) : texels(size_t(w) * h, 0), spans(size_t(h) * 2) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The left edge wanders over 7..17 and the right edge over w - 15..w - 9, so
                // neighbouring rows differ. With w = 40, row 5 gets left = 7 + 25 % 11 = 10 and
                // right = 31 - 15 % 7 = 30, which makes columns 10 to 29 visible.
                const int left = 7 + (y * 5) % 11, right = w - 9 - (y * 3) % 7;
                if (y < 5 || y >= h - 6 || x < left || x >= right) continue;
                const uint32_t a = (x == left || x == right - 1) ? 90u : 255u;
                // Red sits in the lowest byte and alpha in the highest. Red follows the column and
                // green the row, so a texel taken from the wrong place shows up as a different
                // colour.
                texels[size_t(y) * w + x] = uint32_t(x * 7 % 256) | uint32_t(y * 3 % 256) << 8 | 0x40u << 16 | a << 24;
            }
        plain = {reinterpret_cast<uint8_t*>(texels.data()), w, h, w * 4};
        bounded = plain;
        // ContentOf returns the box of visible rows and columns and also fills `spans`, which is
        // why the array is sized before the call and attached to the view after it.
        bounded.content = ContentOf(plain, spans.data());
        bounded.spans = spans.data();
    }
};

struct Frame {
    std::vector<uint32_t> px;
    Pixels p;
    Frame(int w, int h) : px(size_t(w) * h) {
        // The noise depends on the index alone, so two frames of one size start out identical and
        // differ later only by what was drawn on them. The product is cut to its low 32 bits, and
        // alpha is forced to 255.
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
        p = {reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4};
    }
};

}  // namespace

TEST(RasterTest, ContentOfFindsTheVisibleTexelsOfEachRow) {
    Sprite s(40, 30);
    EXPECT_EQ(s.bounded.content.y0, 5);
    // The end row is exclusive: the last visible row is 23, since the sprite leaves out y >= 30 -
    // 6.
    EXPECT_EQ(s.bounded.content.y1, 24);
    for (int y = 0; y < 30; ++y) {
        // These starting values describe an empty row, and they stay as they are when no texel in
        // the row has any alpha.
        int a = 40, e = 0;
        for (int x = 0; x < 40; ++x)
            if (s.texels[size_t(y) * 40 + x] >> 24) { a = std::min(a, x); e = x + 1; }
        // An empty row has no single right answer; a start at or past the end is enough.
        if (a >= e) EXPECT_GE(s.spans[2 * y], s.spans[2 * y + 1]) << y;
        else {
            EXPECT_EQ(s.spans[2 * y], a) << y;
            EXPECT_EQ(s.spans[2 * y + 1], e) << y;
        }
    }
    std::vector<uint32_t> clear(16, 0);
    const Pixels empty{reinterpret_cast<uint8_t*>(clear.data()), 4, 4, 16};
    // Spans are optional: with null only the box is worked out, and a fully clear picture gives an
    // empty one.
    EXPECT_TRUE(ContentOf(empty, nullptr).empty());
}

TEST(RasterTest, TurnedPicturesSkippingTransparentTexelsDrawTheSamePixels) {
    Sprite s(90, 120);
    struct Case { float angle, scaleX, scaleY, u0, v0, u1, v1; Rgba8 tint; };
    const Case cases[] = {
        {1.5f, 1, 1, 0, 0, 90, 120, {}},
        {-3.0f, 0.78f, 0.8f, 0, 0, 90, 120, {}},
        {30.0f, 1.3f, 1.1f, 0, 0, 90, 120, {}},
        {95.0f, 1, 1, 0, 0, 90, 120, {}},
        {180.0f, 0.5f, 0.5f, 0, 0, 90, 120, {}},
        {2.0f, -1, 1, 0, 0, 90, 120, {}},            // mirrored
        {7.0f, 1, 1, 20, 10, 70, 100, {}},           // a part of the picture
        {4.0f, 1, 1, 90, 0, 0, 120, {}},             // the part given right to left
        {12.0f, 1, 1, 0, 0, 90, 120, {200, 120, 255, 180}},
    };
    for (const Case& c : cases) {
        const float r = c.angle * 3.14159265f / 180.0f;
        const float w = 90 * c.scaleX, h = 120 * c.scaleY;
        const Vec2 o{100.3f, 60.7f};
        // These are the picture's width and height as turned vectors, and a negative scale
        // reverses one of them, which mirrors the picture. At 180 degrees and half scale ex is
        // about (-45, 0) and ey about (0, -60), so the far corner lands near (55.3, 0.7), still
        // inside the frame. At 95 degrees a corner reaches x = -27, so that case also covers
        // clipping.
        const Vec2 ex{std::cos(r) * w, std::sin(r) * w}, ey{-std::sin(r) * h, std::cos(r) * h};
        const Vec2 corners[4] = {o, {o.x + ex.x, o.y + ex.y}, {o.x + ex.x + ey.x, o.y + ex.y + ey.y}, {o.x + ey.x, o.y + ey.y}};
        Frame walked(260, 260), skipped(260, 260);
        const Box clip{0, 0, 260, 260};
        ASSERT_TRUE(DrawParallelogram(walked.p, clip, s.plain, c.u0, c.v0, c.u1, c.v1, corners, c.tint));
        ASSERT_TRUE(DrawParallelogram(skipped.p, clip, s.bounded, c.u0, c.v0, c.u1, c.v1, corners, c.tint));
        EXPECT_EQ(walked.px, skipped.px) << "angle " << c.angle << " part " << c.u0 << "," << c.v0;
        // Two untouched frames would be equal as well, so the result is also compared with a fresh
        // background.
        EXPECT_NE(walked.px, Frame(260, 260).px) << "the case draws nothing, angle " << c.angle;
    }
}

TEST(RasterTest, CopiedPicturesSkippingTransparentTexelsDrawTheSamePixels) {
    Sprite s(90, 120);
    struct Case { float x0, y0, x1, y1, u0, v0, u1, v1; Rgba8 tint; };
    const Case cases[] = {
        {10, 10, 100, 130, 0, 0, 90, 120, {}},              // one to one
        {10.4f, 3.6f, 80.2f, 97.1f, 0, 0, 90, 120, {}},     // shrunk
        {5, 5, 190, 230, 0, 0, 90, 120, {}},                // stretched
        {180, 10, 20, 200, 0, 0, 90, 120, {}},              // mirrored
        {10, 200, 150, 20, 10, 20, 80, 110, {}},            // upside down, a part
        {30, 30, 150, 170, 0, 0, 90, 120, {90, 255, 40, 200}},
    };
    for (const Case& c : cases) {
        Frame walked(240, 240), skipped(240, 240);
        const Box clip{0, 0, 240, 240};
        // The target is given by two opposite corners in either order; x0 greater than x1 mirrors
        // the copy, and y0 greater than y1 turns it upside down.
        CopyRect(walked.p, clip, s.plain, false, c.u0, c.v0, c.u1, c.v1, c.x0, c.y0, c.x1, c.y1, c.tint);
        CopyRect(skipped.p, clip, s.bounded, false, c.u0, c.v0, c.u1, c.v1, c.x0, c.y0, c.x1, c.y1, c.tint);
        EXPECT_EQ(walked.px, skipped.px) << "to " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_NE(walked.px, Frame(240, 240).px) << "the case draws nothing";
    }
}

namespace {

// "Over" for one straight-alpha colour on an opaque or translucent pixel, rounded to nearest.
uint32_t OverReference(Rgba8 c, uint32_t dst) {
    // Adding 255 before dividing by 510 is n / 255 rounded to nearest in whole numbers. For s =
    // 200, d = 0 and alpha 1, n is 200 and (400 + 255) / 510 gives 1, where plain division by 255
    // would give 0.
    auto mix = [&](uint32_t s, uint32_t d) { return (2 * (s * c.a + d * (255 - c.a)) + 255) / 510; };
    // Alpha is mixed as if the source channel were 255, so an opaque pixel stays opaque: mix(255,
    // 255) is 255 for every c.a.
    return mix(c.r, dst & 0xFF) | mix(c.g, dst >> 8 & 0xFF) << 8 | mix(c.b, dst >> 16 & 0xFF) << 16 |
           mix(255, dst >> 24) << 24;
}

// A translucent fill, over whole rows or part of them, leaves every pixel as blending each one
// alone would, for every opacity and every byte value under it, and nothing outside it.
TEST(RasterTest, TranslucentFillsBlendEveryPixelAsOverDoes) {
    const int w = 256, h = 3;
    for (const Rgba8 colour : {Rgba8{0, 0, 0, 0}, Rgba8{255, 255, 255, 0}, Rgba8{17, 200, 93, 0}}) {
        for (uint32_t a = 1; a < 256; ++a) {
            Rgba8 c = colour;
            c.a = a;
            // The first area is the whole frame; the second is row 1 from column 3 to 250, so it
            // leaves untouched pixels on all four sides.
            for (const Box area : {Box{0, 0, w, h}, Box{3, 1, w - 5, 2}}) {
                Frame f(w, h);
                // With 256 columns, red counts up, green counts down and blue steps by 7, which
                // shares no factor with 256 and so still meets every value once. Alpha is shifted
                // by 85 from row to row, which pairs the same colours with other alphas.
                for (int x = 0; x < w; ++x)  // every byte value in every channel
                    for (int y = 0; y < h; ++y)
                        f.px[size_t(y) * w + x] = uint32_t(x) | uint32_t(255 - x) << 8 | uint32_t(x * 7 % 256) << 16 |
                                                  uint32_t((x + y * 85) % 256) << 24;
                const std::vector<uint32_t> before = f.px;
                FillRect(f.p, {0, 0, w, h}, float(area.x0), float(area.y0), float(area.x1), float(area.y1), c);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = size_t(y) * w + x;
                        const bool inside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
                        ASSERT_EQ(f.px[i], inside ? OverReference(c, before[i]) : before[i])
                            << "alpha " << a << " at " << x << "," << y;
                    }
            }
        }
    }
}

// Frame pixels become window pixels with their channels moved, one to one or picked by column.
TEST(RasterTest, ConvertedRowsPutEachChannelWhereTheWindowWantsIt) {
    const std::vector<uint32_t> frame = {0x80332211u, 0xFF665544u, 0x00998877u, 0x12CCBBAAu, 0xFFFFEEDDu};
    struct Case { int rs, gs, bs; uint32_t fixed; };
    // With shifts 16, 8, 0 and the fixed bits 0xFF000000, the pixel 0x80332211 becomes 0xFF112233:
    // red 0x11 moves up, blue 0x33 moves down, and the source alpha 0x80 is dropped.
    for (const Case k : {Case{16, 8, 0, 0xFF000000u}, Case{0, 8, 16, 0}, Case{24, 16, 8, 0xFFu}}) {
        auto expect = [&](uint32_t p) {
            return (p & 0xFF) << k.rs | (p >> 8 & 0xFF) << k.gs | (p >> 16 & 0xFF) << k.bs | k.fixed;
        };
        std::vector<uint32_t> out(frame.size());
        // A null column table means output x takes frame pixel x.
        ConvertRow(frame.data(), nullptr, out.data(), int(frame.size()), k.rs, k.gs, k.bs, k.fixed);
        for (size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(out[i], expect(frame[i])) << i;
        // Entry x names the frame column shown at output x. The list holds repeats, a jump back
        // and neighbours in sequence, and makes seven outputs from five pixels.
        const std::vector<int> columns = {4, 4, 0, 1, 2, 2, 3};
        ColumnRuns runs;
        runs.Set(columns.data(), int(columns.size()));
        // Grows the row to seven and wipes the first conversion, so its values cannot pass for the
        // second one's.
        out.assign(columns.size(), 0);
        ConvertRow(frame.data(), &runs, out.data(), int(columns.size()), k.rs, k.gs, k.bs, k.fixed);
        for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(out[i], expect(frame[size_t(columns[i])])) << i;
    }
}

}  // namespace

namespace {

// A turned picture redrawn piece by piece, in tiles as a partial redraw cuts it, leaves the
// pixels a single whole drawing leaves.
TEST(RasterTest, TurnedPicturesDrawnInPiecesMatchTheWholeDrawing) {
    Sprite s(90, 120);
    for (const float angle : {0.7f, 4.0f, -9.0f, 33.0f}) {
        const float r = angle * 3.14159265f / 180.0f;
        const Vec2 o{70.37f, 40.81f};
        const Vec2 ex{std::cos(r) * 91.3f, std::sin(r) * 91.3f}, ey{-std::sin(r) * 118.6f, std::cos(r) * 118.6f};
        const Vec2 corners[4] = {o, {o.x + ex.x, o.y + ex.y}, {o.x + ex.x + ey.x, o.y + ex.y + ey.y}, {o.x + ey.x, o.y + ey.y}};
        Frame whole(240, 240), pieces(240, 240);
        ASSERT_TRUE(DrawParallelogram(whole.p, {0, 0, 240, 240}, s.bounded, 0, 0, 90, 120, corners, {}));
        // The tiles meet without overlapping, because a translucent edge texel drawn twice would
        // blend twice. The last ones reach past the frame, to x = 245 and y = 247, so the clip has
        // to be cut to the frame's size as well. Tiles that miss the picture altogether must still
        // return true.
        for (int y = 0; y < 240; y += 13)
            for (int x = 0; x < 240; x += 7)
                ASSERT_TRUE(DrawParallelogram(pieces.p, {x, y, x + 7, y + 13}, s.bounded, 0, 0, 90, 120, corners, {}));
        EXPECT_EQ(whole.px, pieces.px) << "angle " << angle;
    }
}

// Collects the marked pixels.
struct Marks final : DiffSink {
    int w, h;
    std::vector<uint8_t> at;
    Marks(int width, int height) : w(width), h(height), at(size_t(width) * height) {}
    void Mark(int y, int x0, int x1) override {
        // The range is half-open and must not be empty. On a bad range the assertion leaves Mark
        // at once, before the loop can write outside `at`.
        ASSERT_TRUE(y >= 0 && y < h && x0 >= 0 && x1 <= w && x0 < x1) << y << " " << x0 << ".." << x1;
        for (int x = x0; x < x1; ++x) at[size_t(y) * w + x] = 1;
    }
};

// A copied picture moved or resized by a fraction of a pixel, or more: every pixel whose colour
// differs between the two drawings is marked, and a small change marks few.
TEST(RasterTest, ChangedPixelsOfAMovedCopyAreAllMarked) {
    Sprite s(90, 120);
    // `a` and `b` are the target rectangles before and after, each as x0, y0, x1, y1. `small` adds
    // an upper limit on the number of marks.
    struct Case { float a[4], b[4]; Box clip; bool small; };
    const Case cases[] = {
        // A frame of breathing: a few hundredths of a pixel.
        {{10, 10, 100, 130.48f}, {10, 10, 100, 130.53f}, {0, 0, 240, 240}, true},
        {{10.47f, 9.6f, 100.6f, 130.2f}, {10.52f, 9.6f, 100.63f, 130.22f}, {0, 0, 240, 240}, true},
        {{20, 20, 110.49f, 170.3f}, {20, 20, 110.53f, 170.58f}, {30, 40, 90, 200}, true},  // clipped
        {{10, 10, 100, 130}, {10, 10, 100, 130.9f}, {0, 0, 240, 240}, false},  // taller by most of a pixel
        {{20, 20, 110.5f, 170}, {20, 20, 111.7f, 172.5f}, {0, 0, 240, 240}, false},
        {{180, 10, 20, 200}, {180.4f, 10, 20, 201}, {0, 0, 240, 240}, false},  // mirrored
        {{10, 10, 100, 130}, {40, 50, 130, 170}, {0, 0, 240, 240}, false},     // moved far
    };
    for (const Case& c : cases) {
        Frame before(240, 240), after(240, 240);
        CopyRect(before.p, c.clip, s.bounded, false, 0, 0, 90, 120, c.a[0], c.a[1], c.a[2], c.a[3], {});
        CopyRect(after.p, c.clip, s.bounded, false, 0, 0, 90, 120, c.b[0], c.b[1], c.b[2], c.b[3], {});
        Marks marks(240, 240);
        // DiffCopies sees the picture and the two rectangles but neither frame, so it has to work
        // out from the geometry where the drawings may differ. Marking a pixel that did not change
        // is allowed; missing one that did is not.
        DiffCopies(240, 240, c.clip, s.bounded, 0, 0, 90, 120, c.a, c.b, marks);
        int changed = 0, marked = 0;
        for (size_t i = 0; i < before.px.size(); ++i) {
            // Counted before the equality check, so needless marks add to the total too.
            marked += marks.at[i];
            if (before.px[i] == after.px[i]) continue;
            ++changed;
            ASSERT_TRUE(marks.at[i]) << "unmarked change at " << i % 240 << "," << i / 240 << ", to " << c.b[2] << ","
                                     << c.b[3];
        }
        EXPECT_GT(changed, 0);
        if (c.small) {
            // The limit is a tenth of the picture's area, 1080 pixels, which marking the whole
            // copy would far exceed.
            EXPECT_LT(marked, 90 * 120 / 10) << "to " << c.b[2] << "," << c.b[3];
        }
    }
}

}  // namespace
