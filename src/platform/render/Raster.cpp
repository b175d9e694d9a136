#include "platform/render/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::raster {
namespace {

// Byte order R,G,B,A read as one little-endian word: R in the low byte.
constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// x / 255 rounded, on two 16-bit lanes at once (each lane at most 255 * 255).
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// `src` (straight colour, its alpha in the top byte) "over" `dst`.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    uint32_t na = 255 - a;
    // The alpha lane takes 255 as its colour so that it comes out as a + d * (1 - a).
    uint32_t s = (src & 0x00FFFFFFu) | 0xFF000000u;
    uint32_t rb = Div255Lanes((s & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * na);
    uint32_t ga = Div255Lanes(((s >> 8) & 0x00FF00FFu) * a + ((dst >> 8) & 0x00FF00FFu) * na);
    return rb | ga << 8;
}

inline uint32_t Tinted(uint32_t texel, const Rgba8& t) {
    return Pack(Mul255(texel & 0xFF, t.r), Mul255((texel >> 8) & 0xFF, t.g), Mul255((texel >> 16) & 0xFF, t.b),
                Mul255(texel >> 24, t.a));
}

inline uint32_t* Row(Pixels& p, int y) { return reinterpret_cast<uint32_t*>(p.data + size_t(y) * p.pitch); }
inline const uint32_t* Row(const Pixels& p, int y) {
    return reinterpret_cast<const uint32_t*>(p.data + size_t(y) * p.pitch);
}

// Pixels whose centres lie in [a, b) (either order).
void Span(float a, float b, int& from, int& to) {
    if (b < a) std::swap(a, b);
    from = int(std::ceil(a - 0.5f));
    to = int(std::ceil(b - 0.5f));
}

Box Intersect(Box a, Box b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Texel index for a position f (0..1) across the part [p0, p1) of a picture `size` wide.
inline int Texel(float f, float p0, float p1, int lo, int hi) {
    int i = int(std::floor(p0 + f * (p1 - p0)));
    return std::clamp(i, lo, hi);
}
void TexelRange(float p0, float p1, int size, int& lo, int& hi) {
    lo = std::clamp(int(std::floor(std::min(p0, p1))), 0, size - 1);
    hi = std::clamp(int(std::ceil(std::max(p0, p1))) - 1, lo, size - 1);
}

thread_local std::vector<int> gColumns;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Narrows the steps k in [k0, k1] to those where the texel (f + k * d) >> 16 is at least
// `lo` (when lo is set) and at most `hi` (when hi is set).
void Within(int64_t f, int64_t d, bool hasLo, int lo, bool hasHi, int hi, int64_t& k0, int64_t& k1) {
    const int64_t l = int64_t(lo) * 65536, h = (int64_t(hi) + 1) * 65536 - 1;
    if (d == 0) {
        if ((hasLo && f < l) || (hasHi && f > h)) k1 = k0 - 1;
        return;
    }
    if (d > 0) {
        if (hasLo) k0 = std::max(k0, CeilDiv(l - f, d));
        if (hasHi) k1 = std::min(k1, FloorDiv(h - f, d));
    } else {
        if (hasLo) k1 = std::min(k1, FloorDiv(l - f, d));
        if (hasHi) k0 = std::max(k0, CeilDiv(h - f, d));
    }
}

}  // namespace

void FillRect(Pixels& dst, Box clip, float x0, float y0, float x1, float y1, Rgba8 c) {
    Box b;
    Span(x0, x1, b.x0, b.x1);
    Span(y0, y1, b.y0, b.y1);
    b = Intersect(Intersect(b, clip), {0, 0, dst.width, dst.height});
    if (b.empty() || c.a == 0) return;
    const uint32_t color = Pack(c.r, c.g, c.b, c.a);
    const int n = b.x1 - b.x0;
    if (c.a < 255) {
        // Whole rows back to back (a full-width fill, as fades are) are one run of bytes.
        if (b.x0 == 0 && n * 4 == dst.pitch) BlendUniform(Row(dst, b.y0), size_t(n) * size_t(b.y1 - b.y0), c);
        else
            for (int y = b.y0; y < b.y1; ++y) BlendUniform(Row(dst, y) + b.x0, size_t(n), c);
        return;
    }
    for (int y = b.y0; y < b.y1; ++y) {
        uint32_t* row = Row(dst, y) + b.x0;
        std::fill(row, row + n, color);
    }
}

void BlendUniform(uint32_t* pixels, size_t count, Rgba8 c) {
    if (c.a == 0) return;
    if (c.a >= 255) {
        std::fill(pixels, pixels + count, Pack(c.r, c.g, c.b, 255));
        return;
    }
    // Per byte, what Over computes for every pixel: (t + (t >> 8)) >> 8 with
    // t = colour * a + 128 + dst * (255 - a), the alpha byte taking 255 as its colour. Each
    // step stays below 65536, so 16-bit lanes hold it and the loop vectorises.
    const uint16_t na = uint16_t(255 - c.a);
    uint16_t base[16];
    const uint32_t channel[4] = {c.r, c.g, c.b, 255};
    for (int i = 0; i < 16; ++i) base[i] = uint16_t(channel[i & 3] * c.a + 128);
    uint8_t* p = reinterpret_cast<uint8_t*>(pixels);
    const size_t bytes = count * 4;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        uint8_t* q = p + i;
        for (int k = 0; k < 16; ++k) {
            const uint16_t t = uint16_t(base[k] + uint16_t(q[k]) * na);
            q[k] = uint8_t((t + (t >> 8)) >> 8);
        }
    }
    for (; i < bytes; ++i) {
        const uint16_t t = uint16_t(base[i & 15] + uint16_t(p[i]) * na);
        p[i] = uint8_t((t + (t >> 8)) >> 8);
    }
}

Box ContentOf(const Pixels& src, int32_t* spans) {
    Box box{src.width, src.height, 0, 0};
    for (int y = 0; y < src.height; ++y) {
        const uint32_t* row = Row(src, y);
        int a = 0, b = src.width;
        while (a < b && !(row[a] >> 24)) ++a;
        while (b > a && !(row[b - 1] >> 24)) --b;
        if (spans) { spans[2 * y] = a; spans[2 * y + 1] = b; }
        if (a == b) continue;
        box = {std::min(box.x0, a), std::min(box.y0, y), std::max(box.x1, b), y + 1};
    }
    if (box.empty()) box = {0, 0, 0, 0};
    return box;
}

void CopyRect(Pixels& dst, Box clip, const Pixels& src, bool opaque, float u0, float v0, float u1, float v1,
              float x0, float y0, float x1, float y1, Rgba8 tint) {
    if (!src.data || src.width <= 0 || src.height <= 0 || tint.a == 0) return;
    if (x0 == x1 || y0 == y1) return;
    Box b;
    Span(x0, x1, b.x0, b.x1);
    Span(y0, y1, b.y0, b.y1);
    b = Intersect(Intersect(b, clip), {0, 0, dst.width, dst.height});
    if (b.empty()) return;
    int ulo, uhi, vlo, vhi;
    TexelRange(u0, u1, src.width, ulo, uhi);
    TexelRange(v0, v1, src.height, vlo, vhi);
    const int n = b.x1 - b.x0;
    std::vector<int>& cols = gColumns;
    cols.resize(size_t(n));
    const float invW = 1.0f / (x1 - x0), invH = 1.0f / (y1 - y0);
    for (int i = 0; i < n; ++i) cols[size_t(i)] = Texel((b.x0 + i + 0.5f - x0) * invW, u0, u1, ulo, uhi);
    bool contiguous = true;
    for (int i = 1; i < n && contiguous; ++i) contiguous = cols[size_t(i)] == cols[0] + i;
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const bool copy = opaque && white && tint.a == 255;
    const bool rising = cols.front() <= cols.back();
    const Box content = Intersect(src.content, {0, 0, src.width, src.height});
    // The columns whose texels lie in [a, b): one run, as the columns are monotonic.
    auto run = [&](int a, int b, int& from, int& to) {
        if (rising) {
            from = int(std::partition_point(cols.begin(), cols.end(), [a](int c) { return c < a; }) - cols.begin());
            to = int(std::partition_point(cols.begin() + from, cols.end(), [b](int c) { return c < b; }) - cols.begin());
        } else {
            from = int(std::partition_point(cols.begin(), cols.end(), [b](int c) { return c >= b; }) - cols.begin());
            to = int(std::partition_point(cols.begin() + from, cols.end(), [a](int c) { return c >= a; }) - cols.begin());
        }
    };
    int boxFrom = 0, boxTo = n;
    if (!copy) run(content.x0, content.x1, boxFrom, boxTo);
    if (boxFrom >= boxTo) return;
    for (int y = b.y0; y < b.y1; ++y) {
        const int vi = Texel((y + 0.5f - y0) * invH, v0, v1, vlo, vhi);
        const uint32_t* from = Row(src, vi);
        uint32_t* row = Row(dst, y) + b.x0;
        if (copy) {
            if (contiguous) std::memcpy(row, from + cols[0], size_t(n) * 4);
            else
                for (int i = 0; i < n; ++i) row[i] = from[cols[size_t(i)]];
            continue;
        }
        // Fully transparent texels leave the frame as it is: only the row's visible run is drawn.
        if (vi < content.y0 || vi >= content.y1) continue;
        int i0 = boxFrom, i1 = boxTo;
        if (src.spans) {
            const int a = std::max(src.spans[2 * vi], content.x0), e = std::min(src.spans[2 * vi + 1], content.x1);
            if (a >= e) continue;
            if (a > content.x0 || e < content.x1) run(a, e, i0, i1);
            if (i0 >= i1) continue;
        }
        if (white && tint.a == 255) {
            if (contiguous) {
                const uint32_t* s = from + cols[0];
                for (int i = i0; i < i1; ++i) row[i] = Over(s[i], row[i]);
            } else {
                for (int i = i0; i < i1; ++i) row[i] = Over(from[cols[size_t(i)]], row[i]);
            }
        } else {
            for (int i = i0; i < i1; ++i) {
                uint32_t t = from[cols[size_t(i)]];
                if (t >> 24) row[i] = Over(Tinted(t, tint), row[i]);
            }
        }
    }
}

namespace {

// Where a parallelogram's pixels lie and which texel each shows, row by row. It depends on the
// frame's size and not on any clip, so a part of the frame redrawn alone gets exactly the
// pixels of a whole redraw.
struct Mapping {
    Vec2 c0{};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float sdx = 0, sdy = 0, tdx = 0, tdy = 0;
    int64_t du = 0, dv = 0;  // 16.16 texel steps along a row
    int ulo = 0, uhi = 0, vlo = 0, vhi = 0;
    Box box;  // the pixels it may touch, within the frame
    bool textured = false;

    // False when the corners are not a parallelogram; `box` is empty when it shows nothing.
    bool Set(int frameW, int frameH, const Pixels& src, float pu0, float pv0, float pu1, float pv1, const Vec2 c[4]) {
        const float ex = c[1].x - c[0].x, ey = c[1].y - c[0].y;  // along the picture's top
        const float fx = c[3].x - c[0].x, fy = c[3].y - c[0].y;  // down its left side
        const float tol = 0.01f + 1e-4f * (std::fabs(ex) + std::fabs(ey) + std::fabs(fx) + std::fabs(fy));
        if (std::fabs(c[0].x + ex + fx - c[2].x) > tol || std::fabs(c[0].y + ey + fy - c[2].y) > tol) return false;
        box = {0, 0, 0, 0};
        textured = src.data && src.width > 0 && src.height > 0;
        const float det = ex * fy - ey * fx;
        if (std::fabs(det) < 1e-6f) return true;  // no area
        float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, c[i].x); maxX = std::max(maxX, c[i].x);
            minY = std::min(minY, c[i].y); maxY = std::max(maxY, c[i].y);
        }
        Span(minX, maxX, box.x0, box.x1);
        Span(minY, maxY, box.y0, box.y1);
        box = Intersect(box, {0, 0, frameW, frameH});
        c0 = c[0];
        u0 = pu0; v0 = pv0; u1 = pu1; v1 = pv1;
        // s across the picture, t down it, both 0..1 inside; linear in the pixel centre.
        sdx = fy / det; sdy = -fx / det; tdx = -ey / det; tdy = ex / det;
        if (textured) {
            TexelRange(u0, u1, src.width, ulo, uhi);
            TexelRange(v0, v1, src.height, vlo, vhi);
            du = int64_t(sdx * (u1 - u0) * 65536.0f);
            dv = int64_t(tdx * (v1 - v0) * 65536.0f);
        }
        return true;
    }
    // Row y's pixels [from, to) and, when textured, the 16.16 texel position at `from`.
    // False when the row shows none.
    bool RowAt(int y, int& from, int& to, int64_t& uf, int64_t& vf) const {
        // The range of x (pixel centres) where a + k * x lies in [0, 1).
        auto range = [](float a, float k, float& lo, float& hi) {
            if (std::fabs(k) < 1e-9f) {
                if (a < 0 || a >= 1) { lo = 1; hi = 0; }
                return;
            }
            float p = -a / k, q = (1 - a) / k;
            lo = std::max(lo, std::min(p, q));
            hi = std::min(hi, std::max(p, q));
        };
        const float yc = y + 0.5f - c0.y;
        // At x centre xc: s = sBase + sdx * (xc - c0.x).
        const float sBase = sdy * yc, tBase = tdy * yc;
        float lo = box.x0 + 0.5f - c0.x, hi = box.x1 - 0.5f - c0.x;
        range(sBase, sdx, lo, hi);
        range(tBase, tdx, lo, hi);
        if (hi < lo) return false;
        from = std::max(box.x0, int(std::ceil(lo + c0.x - 0.5f)));
        to = std::min(box.x1, int(std::floor(hi + c0.x - 0.5f)) + 1);
        if (from >= to) return false;
        if (textured) {
            const float xc = from + 0.5f - c0.x;
            const float s0 = sBase + sdx * xc, t0 = tBase + tdx * xc;
            uf = int64_t(std::floor((u0 + s0 * (u1 - u0)) * 65536.0f));
            vf = int64_t(std::floor((v0 + t0 * (v1 - v0)) * 65536.0f));
        }
        return true;
    }
};

}  // namespace

bool DrawParallelogram(Pixels& dst, Box clip, const Pixels& src, float u0, float v0, float u1, float v1,
                       const Vec2 c[4], Rgba8 tint) {
    Mapping m;
    if (!m.Set(dst.width, dst.height, src, u0, v0, u1, v1, c)) return false;
    if (tint.a == 0) return true;
    const bool textured = m.textured;
    const Box b = Intersect(m.box, clip);
    if (b.empty()) return true;
    const int ulo = m.ulo, uhi = m.uhi, vlo = m.vlo, vhi = m.vhi;
    const int64_t du = m.du, dv = m.dv;
    // Texels that are not fully transparent, within those the part can show: the pixels that
    // would show only transparent ones are not walked.
    Box seen{0, 0, 0, 0};
    bool cutLeft = false, cutRight = false, cutTop = false, cutBottom = false;
    if (textured) {
        const Box content = Intersect(src.content, {0, 0, src.width, src.height});
        seen = {std::max(content.x0, ulo), std::max(content.y0, vlo), std::min(content.x1 - 1, uhi),
                std::min(content.y1 - 1, vhi)};  // inclusive
        if (seen.x1 < seen.x0 || seen.y1 < seen.y0) return true;
        cutLeft = seen.x0 > ulo; cutRight = seen.x1 < uhi;
        cutTop = seen.y0 > vlo; cutBottom = seen.y1 < vhi;
    }
    const uint32_t fill = Pack(tint.r, tint.g, tint.b, tint.a);
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    for (int y = b.y0; y < b.y1; ++y) {
        int from = 0, to = 0;
        int64_t uf = 0, vf = 0;
        if (!m.RowAt(y, from, to, uf, vf)) continue;
        // The clip cuts the row; the texels stay those of the whole row.
        if (from < b.x0) {
            uf += (b.x0 - from) * du;
            vf += (b.x0 - from) * dv;
            from = b.x0;
        }
        to = std::min(to, b.x1);
        if (from >= to) continue;
        uint32_t* row = Row(dst, y);
        if (!textured) {
            for (int x = from; x < to; ++x) row[x] = Over(fill, row[x]);
            continue;
        }
        int64_t k0 = 0, k1 = to - from - 1;
        // Narrowing a short run to its visible texels costs more (divisions) than it saves.
        const bool narrow = to - from >= 48;
        if (narrow) {
            Within(uf, du, cutLeft, seen.x0, cutRight, seen.x1, k0, k1);
            Within(vf, dv, cutTop, seen.y0, cutBottom, seen.y1, k0, k1);
            if (k1 < k0) continue;
        }
        if (narrow && src.spans) {
            // The texel rows this run crosses, and the columns any of them shows: a slight
            // turn crosses only a few rows.
            int r0 = std::clamp(int((vf + k0 * dv) >> 16), vlo, vhi), r1 = std::clamp(int((vf + k1 * dv) >> 16), vlo, vhi);
            if (r1 < r0) std::swap(r0, r1);
            if (r1 - r0 < 64) {
                int a = uhi + 1, e = ulo;  // inclusive
                for (int r = r0; r <= r1; ++r)
                    if (src.spans[2 * r] < src.spans[2 * r + 1]) {
                        a = std::min(a, src.spans[2 * r]);
                        e = std::max(e, src.spans[2 * r + 1] - 1);
                    }
                a = std::max(a, ulo);
                e = std::min(e, uhi);
                if (e < a) continue;
                Within(uf, du, a > ulo, a, e < uhi, e, k0, k1);
                if (k1 < k0) continue;
            }
        }
        to = from + int(k1) + 1;
        from += int(k0);
        uf += k0 * du;
        vf += k0 * dv;
        // The texel coordinates are monotonic along the run: when both ends lie in the part,
        // every step does and needs no clamping.
        const int64_t ufEnd = uf + int64_t(to - 1 - from) * du, vfEnd = vf + int64_t(to - 1 - from) * dv;
        const bool inside = std::min(uf, ufEnd) >> 16 >= ulo && std::max(uf, ufEnd) >> 16 <= uhi &&
                            std::min(vf, vfEnd) >> 16 >= vlo && std::max(vf, vfEnd) >> 16 <= vhi;
        if (inside && white) {
            const uint8_t* base = src.data;
            const size_t pitch = size_t(src.pitch);
            for (int x = from; x < to; ++x, uf += du, vf += dv) {
                const uint32_t texel = reinterpret_cast<const uint32_t*>(base + size_t(vf >> 16) * pitch)[uf >> 16];
                const uint32_t a = texel >> 24;
                if (a == 255) row[x] = texel;
                else if (a) row[x] = Over(texel, row[x]);
            }
            continue;
        }
        for (int x = from; x < to; ++x, uf += du, vf += dv) {
            const int ui = std::clamp(int(uf >> 16), ulo, uhi), vi = std::clamp(int(vf >> 16), vlo, vhi);
            const uint32_t texel = reinterpret_cast<const uint32_t*>(src.data + size_t(vi) * src.pitch)[ui];
            if (!(texel >> 24)) continue;
            row[x] = Over(white ? texel : Tinted(texel, tint), row[x]);
        }
    }
    return true;
}

namespace {

// What drawing shows of a texel: nothing for a fully transparent one.
inline uint32_t Shown(uint32_t texel) { return texel >> 24 ? texel : 0; }

// Calls `sink` for the runs of row y where the values `a(x)` and `b(x)` differ, x in [x0, x1).
template <class A, class B>
void MarkRuns(DiffSink& sink, int y, int x0, int x1, A&& a, B&& b) {
    int run = -1;
    for (int x = x0; x < x1; ++x) {
        if (a(x) != b(x)) {
            if (run < 0) run = x;
        } else if (run >= 0) {
            sink.Mark(y, run, x);
            run = -1;
        }
    }
    if (run >= 0) sink.Mark(y, run, x1);
}

thread_local std::vector<int> gDiffA, gDiffB, gDiffRowsA, gDiffRowsB;

}  // namespace

void DiffCopies(int frameW, int frameH, Box clip, const Pixels& src, float u0, float v0, float u1, float v1,
                const float a[4], const float b[4], DiffSink& sink) {
    if (!src.data || src.width <= 0 || src.height <= 0) return;
    int ulo, uhi, vlo, vhi;
    TexelRange(u0, u1, src.width, ulo, uhi);
    TexelRange(v0, v1, src.height, vlo, vhi);
    const Box frame = Intersect(clip, {0, 0, frameW, frameH});
    // Each picture's pixels and the texel column of each of its columns and row of each row,
    // exactly as CopyRect finds them.
    auto boxOf = [&](const float r[4]) {
        Box k{0, 0, 0, 0};
        if (r[0] == r[2] || r[1] == r[3]) return k;
        Span(r[0], r[2], k.x0, k.x1);
        Span(r[1], r[3], k.y0, k.y1);
        k = Intersect(k, frame);
        return k.empty() ? Box{0, 0, 0, 0} : k;
    };
    const Box ba = boxOf(a), bb = boxOf(b);
    if (ba.empty() && bb.empty()) return;
    Box all = ba.empty() ? bb : bb.empty() ? ba : Box{std::min(ba.x0, bb.x0), std::min(ba.y0, bb.y0),
                                                       std::max(ba.x1, bb.x1), std::max(ba.y1, bb.y1)};
    auto fill = [&](std::vector<int>& out, const float r[4], Box k, bool columns) {
        const int lo = columns ? all.x0 : all.y0, hi = columns ? all.x1 : all.y1;
        const int in0 = columns ? k.x0 : k.y0, in1 = columns ? k.x1 : k.y1;
        const float p0 = columns ? r[0] : r[1], inv = columns ? 1.0f / (r[2] - r[0]) : 1.0f / (r[3] - r[1]);
        const float t0 = columns ? u0 : v0, t1 = columns ? u1 : v1;
        const int tlo = columns ? ulo : vlo, thi = columns ? uhi : vhi;
        out.assign(size_t(hi - lo), -1);
        if (k.empty()) return;
        for (int i = in0; i < in1; ++i) out[size_t(i - lo)] = Texel((i + 0.5f - p0) * inv, t0, t1, tlo, thi);
    };
    fill(gDiffA, a, ba, true);
    fill(gDiffB, b, bb, true);
    fill(gDiffRowsA, a, ba, false);
    fill(gDiffRowsB, b, bb, false);
    const std::vector<int>&ca = gDiffA, &cb = gDiffB, &ra = gDiffRowsA, &rb = gDiffRowsB;
    auto texel = [&](int col, int row) { return col < 0 || row < 0 ? 0u : Shown(Row(src, row)[col]); };
    // When most lines change (a picture moved by whole pixels), comparing costs more than
    // redrawing: all of it is marked.
    size_t lines = 0;
    for (size_t i = 0; i < ca.size(); ++i) lines += ca[i] != cb[i] ? size_t(all.y1 - all.y0) : 0;
    for (size_t i = 0; i < ra.size(); ++i) lines += ra[i] != rb[i] ? size_t(all.x1 - all.x0) : 0;
    if (lines * 2 > size_t(all.x1 - all.x0) * size_t(all.y1 - all.y0)) {
        for (int y = all.y0; y < all.y1; ++y) sink.Mark(y, all.x0, all.x1);
        return;
    }
    // Only a pixel whose column or row shows another texel can change.
    for (int y = all.y0; y < all.y1; ++y) {
        const int rowA = ra[size_t(y - all.y0)], rowB = rb[size_t(y - all.y0)];
        if (rowA == rowB) continue;
        MarkRuns(sink, y, all.x0, all.x1, [&](int x) { return texel(ca[size_t(x - all.x0)], rowA); },
                 [&](int x) { return texel(cb[size_t(x - all.x0)], rowB); });
    }
    for (int x = all.x0; x < all.x1; ++x) {
        const int colA = ca[size_t(x - all.x0)], colB = cb[size_t(x - all.x0)];
        if (colA == colB) continue;
        for (int y = all.y0; y < all.y1; ++y) {
            const int rowA = ra[size_t(y - all.y0)], rowB = rb[size_t(y - all.y0)];
            if (rowA != rowB) continue;  // done above
            if (texel(colA, rowA) != texel(colB, rowB)) sink.Mark(y, x, x + 1);
        }
    }
}

void ConvertRow(const uint32_t* from, const ColumnRuns* columns, uint32_t* to, int n, int rs, int gs, int bs,
                uint32_t fixed) {
    auto straight = [&](const uint32_t* f, uint32_t* t, int count) {
        for (int i = 0; i < count; ++i) {
            const uint32_t p = f[i];
            t[i] = (p & 0xFFu) << rs | ((p >> 8) & 0xFFu) << gs | ((p >> 16) & 0xFFu) << bs | fixed;
        }
    };
    if (!columns) {
        straight(from, to, n);
        return;
    }
    for (const auto& [at, count] : columns->runs) {
        straight(from + columns->first[size_t(at)], to + at, count);
    }
    (void)n;
}

void ColumnRuns::Set(const int* columns, int n) {
    first.assign(columns, columns + n);
    runs.clear();
    // A slightly scaled frame picks mostly neighbouring columns: those runs are straight copies.
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && columns[j] == columns[j - 1] + 1) ++j;
        runs.emplace_back(i, j - i);
        i = j;
    }
}

}  // namespace platform::raster
