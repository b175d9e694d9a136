/*
 * Turns the recorded commands of a frame into pixels in a memory surface, repainting only what
 * differs from the frame before. DrawFrame collects and sorts the active drawables, lets them
 * record into the current list, asks Damage for the changed rectangles, has Rasterize repaint
 * those, and swaps the lists so this recording is the next baseline. Axis-aligned shapes and
 * parallelograms are painted straight into the surface; other shapes go through an SDL software
 * renderer bound to the same surface. Per-picture caches are keyed by texture id, checked against
 * the texture version and aged by the count of rasterized frames.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplayList.h"
#include "platform/render/Raster.h"
#include "platform/render/RenderContext.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/Screen.h"
#include "platform/render/TextCache.h"
#include "platform/render/Texture.h"
#include "platform/render/WorldDrawable.h"

namespace platform {
namespace {
// Kept in the runtime context's state, where Renderer::Current looks it up. The constructor stores
// itself here and the destructor clears the pointer again.
struct CurrentRenderer {
    Renderer* renderer = nullptr;
};

// Rounds instead of truncating: 0.5 gives 127.5, which lround takes to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
// The tolerance of a thousandth of a pixel lets corners that differ only by float error still
// count as one straight edge.
bool Near(float a, float b) { return std::fabs(a - b) < 0.001f; }
}  // namespace

// Owns the surface, the SDL renderer on it and the caches. The SDL handles are raw pointers, so
// they must be released through Destroy, which both Create and the Renderer destructor call.
struct Renderer::Impl {
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    DisplayList current, previous;
    TextCache text;
    RenderContext context;
    // Makes Damage report the whole screen once. Create sets it because a new surface holds
    // nothing of the previous frame; DrawFrame clears it after the comparison.
    bool redraw = true;
    bool idleMotionOnly = false;  // of the last rasterized frame
    // The first counts frames recorded, the second only those that painted something. The second
    // is also the clock for ageing the caches, so nothing expires while the screen stands still.
    uint64_t recorded = 0, rasterized = 0;
    std::vector<SDL_Rect> lastDamage;
    std::vector<SDL_Rect> bounds;  // of each current command, while rasterizing
    struct DeviceTexture {
        // A weak reference, so a device copy does not keep its picture alive; once it has expired,
        // Rasterize destroys the copy.
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, DeviceTexture> device;
    // Where each picture's visible texels lie, found once per picture version.
    struct Content {
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        raster::Box box;
        std::vector<int32_t> spans;
        // One [begin, end) pair per picture row. Empty means not yet computed for this version.
        std::vector<std::pair<int, int>> opaqueRuns;  // made when first asked
    };
    std::unordered_map<uint64_t, Content> contents;
    // Refilled by every DrawFrame; the raw pointers are meant for that one frame, and the vectors
    // are kept to reuse their memory.
    std::vector<WorldDrawable*> world;
    std::vector<ScreenLayer*> layers;

    bool Create(int w, int h) {
        // Also called on a resize, so whatever belonged to the old surface has to go first.
        Destroy();
        width = w;
        height = h;
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            Log::Error(std::string("Cannot create the frame picture: ") + SDL_GetError());
            return false;
        }
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) {
            Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
            return false;
        }
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        redraw = true;
        return true;
    }
    Content& ContentFor(const DrawCommand& c, const raster::Pixels& src) {
        Content& k = contents[c.textureId];
        // A new entry has no spans, so the size test catches it as well as a changed height. The
        // opaque runs are dropped too because they come from the same pixels; OpaqueBox makes them
        // again when needed.
        if (k.spans.size() != size_t(src.height) * 2 || k.version != c.textureVersion) {
            k.version = c.textureVersion;
            k.opaqueRuns.clear();
            k.spans.assign(size_t(src.height) * 2, 0);
            k.box = raster::ContentOf(src, k.spans.data());
        }
        k.lastUsed = rasterized;
        return k;
    }
    void Destroy() {
        contents.clear();
        // The order matters: device textures belong to the SDL renderer and the renderer draws
        // into the surface, so they go in that sequence. The handles are nulled so that a second
        // call does nothing and ok() reports false.
        for (auto& [id, d] : device)
            if (d.texture) SDL_DestroyTexture(d.texture);
        device.clear();
        if (sdl) SDL_DestroyRenderer(sdl);
        sdl = nullptr;
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }

    SDL_Texture* DeviceFor(const DrawCommand& c, const std::shared_ptr<Texture>& owner) {
        auto& d = device[c.textureId];
        // A copy of an older version shows outdated pixels and is made anew. The result stays null
        // when the picture has no surface or SDL cannot make the texture, and Draw then leaves the
        // command out.
        if (d.texture && d.version != c.textureVersion) {
            SDL_DestroyTexture(d.texture);
            d.texture = nullptr;
        }
        if (!d.texture && c.texture->surface()) {
            d.texture = SDL_CreateTextureFromSurface(sdl, c.texture->surface());
            if (d.texture) SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
            d.version = c.textureVersion;
            d.owner = owner;
        }
        d.lastUsed = rasterized;
        return d.texture;
    }

    // Screen pixels a command can touch (its corners, within its clip), grown a pixel for
    // the edges that rasterization rounds.
    static SDL_Rect Bounds(const DrawCommand& c) {
        float x0 = c.v[0].x, x1 = c.v[0].x, y0 = c.v[0].y, y1 = c.v[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, c.v[i].x); x1 = std::max(x1, c.v[i].x);
            y0 = std::min(y0, c.v[i].y); y1 = std::max(y1, c.v[i].y);
        }
        if (c.clipped) {
            x0 = std::max(x0, c.clip.x); y0 = std::max(y0, c.clip.y);
            x1 = std::min(x1, c.clip.x + c.clip.w); y1 = std::min(y1, c.clip.y + c.clip.h);
        }
        // Nothing visible is left, for example when the clip lies beside the shape. SDL treats a
        // rectangle without size as intersecting nothing, so such commands are skipped everywhere
        // the bounds are tested.
        if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
        // Corners from x 10.2 to 20.7 give 10 - 1 = 9 as the left edge and 21 + 1 = 22 as the end,
        // so a width of 13.
        int ix0 = int(std::floor(x0)) - 1, iy0 = int(std::floor(y0)) - 1;
        return {ix0, iy0, int(std::ceil(x1)) + 1 - ix0, int(std::ceil(y1)) + 1 - iy0};
    }
    // Rectangles of the changed screen are merged when they overlap or lie this close (the
    // pixels between them are cheaper than walking the commands again), and become one when
    // there are too many.
    static constexpr int MergeGap = 24;
    // Frames drawn after which a picture not on the screen in any gives up its pixels, and how
    // often that is looked for.
    static constexpr uint64_t ForgetAfter = 300, ForgetEvery = 60;
    static constexpr size_t MaxAreas = 12;
    static bool Close(const SDL_Rect& a, const SDL_Rect& b) {
        // With a gap of 24, a rectangle ending at x 100 and one starting at 124 still count as
        // close, while one starting at 125 does not. Both axes must pass.
        return a.x <= b.x + b.w + MergeGap && b.x <= a.x + a.w + MergeGap && a.y <= b.y + b.h + MergeGap &&
               b.y <= a.y + a.h + MergeGap;
    }
    static void Add(std::vector<SDL_Rect>& areas, SDL_Rect r) {
        if (r.w <= 0 || r.h <= 0) return;
        // A merged rectangle may now reach others: keep merging until nothing is close.
        for (size_t i = 0; i < areas.size();) {
            if (Close(areas[i], r)) {
                SDL_UnionRect(&areas[i], &r, &r);
                // The order of the areas has no meaning, so the last one fills the hole. The scan
                // restarts because the grown rectangle may now reach areas that were already
                // passed.
                areas[i] = areas.back();
                areas.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        areas.push_back(r);
    }
    // Screen tiles holding a pixel that a moved picture changes.
    struct Tiles final : raster::DiffSink {
        static constexpr int Size = 16;
        int columns = 0, rows = 0;
        std::vector<uint8_t> marked;
        bool any = false;
        void Reset(int w, int h) {
            // Rounds up so that a partial tile at the edge is counted: a width of 100 gives (100 +
            // 15) / 16 = 7 columns.
            columns = (w + Size - 1) / Size;
            rows = (h + Size - 1) / Size;
            marked.assign(size_t(columns) * rows, 0);
            any = false;
        }
        // The run must lie inside the size given to Reset, since the coordinates index the tile
        // array directly.
        void Mark(int y, int x0, int x1) override {
            if (x1 <= x0) return;
            uint8_t* row = marked.data() + size_t(y / Size) * columns;
            // The end is exclusive, so the last tile is that of pixel x1 - 1: a run [30, 33) marks
            // tiles 1 and 2, while [30, 32) marks only tile 1.
            std::fill(row + x0 / Size, row + (x1 - 1) / Size + 1, uint8_t(1));
            any = true;
        }
        // Runs of marked tiles along each row of tiles, runs of the same width one under the
        // other joined.
        std::vector<SDL_Rect> Areas(int w, int h) const {
            std::vector<SDL_Rect> out;
            std::vector<size_t> open;  // rectangles that reach the row above
            for (int ty = 0; ty < rows; ++ty) {
                std::vector<size_t> next;
                for (int tx = 0; tx < columns;) {
                    if (!marked[size_t(ty) * columns + tx]) { ++tx; continue; }
                    int end = tx;
                    while (end < columns && marked[size_t(ty) * columns + end]) ++end;
                    // Tiles at the right and bottom edge are cut to the screen: with a height of
                    // 100, tile row 6 starts at 96 and is 4 pixels high.
                    const SDL_Rect r{tx * Size, ty * Size, std::min(w, end * Size) - tx * Size,
                                     std::min(h, (ty + 1) * Size) - ty * Size};
                    bool joined = false;
                    // Only rectangles that reached the previous tile row are candidates, so
                    // growing one downwards cannot bridge an unmarked row. A run with another left
                    // edge or width starts a rectangle of its own.
                    for (size_t i : open)
                        if (out[i].x == r.x && out[i].w == r.w) {
                            out[i].h = r.y + r.h - out[i].y;
                            next.push_back(i);
                            joined = true;
                            break;
                        }
                    if (!joined) {
                        next.push_back(out.size());
                        out.push_back(r);
                    }
                    tx = end;
                }
                open = std::move(next);
            }
            return out;
        }
    };
    // Scratch space for Damage, which resets it and lets MarkMoved fill it; mutable because both
    // are const.
    mutable Tiles tiles;
    static constexpr size_t MaxFineAreas = 400;

    // Compares edges without regard to direction, so mirrored pictures pass as well.
    static bool Axis(const DrawCommand& c) {
        return Near(c.v[0].y, c.v[1].y) && Near(c.v[2].y, c.v[3].y) && Near(c.v[0].x, c.v[3].x) &&
               Near(c.v[1].x, c.v[2].x);
    }
    raster::Box ClipOf(const DrawCommand& c) const {
        if (!c.clipped) return {0, 0, width, height};
        // Rounds both edges instead of the width, so clips that share an edge also share it in
        // whole pixels: x 10.4 with width 5.3 becomes 10 to 16. The painting code rounds the same
        // way, which keeps marked and painted pixels in step.
        return {int(std::lround(c.clip.x)), int(std::lround(c.clip.y)), int(std::lround(c.clip.x + c.clip.w)),
                int(std::lround(c.clip.y + c.clip.h))};
    }
    // A picture that only moved or changed size: marks the pixels its drawing changes and says
    // true; false when the change is of another kind (the caller redraws all it covers).
    bool MarkMoved(const DrawCommand& a, const DrawCommand& b) const {
        // Everything but the corners must be equal, the texture version included: new pixels in
        // the same texture can change places that the move alone would not.
        if (a.kind != DrawCommand::Kind::Textured || b.kind != a.kind || a.texture != b.texture || !a.texture ||
            a.textureId != b.textureId || a.textureVersion != b.textureVersion || !(a.uv == b.uv) ||
            !(a.color == b.color) || a.clipped != b.clipped || (a.clipped && !(a.clip == b.clip)))
            return false;
        SDL_Surface* pic = a.texture->surface();
        if (!pic) return false;
        // Turned pictures are redrawn where they lie: finding their changed pixels costs
        // about what drawing them does.
        if (!Axis(a) || !Axis(b)) return false;
        const int tw = a.texture->width(), th = a.texture->height();
        // From fractions of the picture to texels: on a picture 64 wide, uv.x 0.25 with width 0.5
        // covers texels 16 to 48.
        const float u0 = a.uv.x * tw, v0 = a.uv.y * th, u1 = (a.uv.x + a.uv.w) * tw, v1 = (a.uv.y + a.uv.h) * th;
        // Has to stay the same test as in Draw; otherwise a picture could be painted although its
        // change was never marked.
        if (std::fabs(u1 - u0) < 0.5f || std::fabs(v1 - v0) < 0.5f) return true;  // neither draws
        const raster::Pixels src{static_cast<uint8_t*>(pic->pixels), pic->w, pic->h, pic->pitch};
        // Corner 0 gives the left and top, corner 1 the right and corner 3 the bottom. They are
        // not sorted, since a right-to-left order is what says the picture is mirrored.
        const float ra[4] = {a.v[0].x, a.v[0].y, a.v[1].x, a.v[3].y}, rb[4] = {b.v[0].x, b.v[0].y, b.v[1].x, b.v[3].y};
        raster::DiffCopies(width, height, ClipOf(a), src, u0, v0, u1, v1, ra, rb, tiles);
        return true;
    }

    // The parts of the screen that differ from the last frame: where both recordings hold the
    // same number of commands, those that differ pairwise (of a picture that only moved or
    // changed size, just the pixels it changes); otherwise every command between the common
    // beginning and the common end, old and new. Empty when nothing visible changed.
    // `idleOnly` says whether every command that differs was drawn by an idle motion.
    std::vector<SDL_Rect> Damage(bool& idleOnly) const {
        SDL_Rect all{0, 0, width, height};
        idleOnly = false;
        // There is no usable baseline here, or the colour under everything changed. idleOnly stays
        // false, so a full repaint is not taken for idle motion.
        if (redraw || !(current.clear == previous.clear)) return {all};
        const auto& a = previous.commands;
        const auto& b = current.commands;
        std::vector<SDL_Rect> areas;
        tiles.Reset(width, height);
        if (a.size() == b.size()) {
            idleOnly = true;
            for (size_t i = 0; i < a.size(); ++i) {
                if (a[i] == b[i]) continue;
                // Off the screen before and after (a character waiting in the wings): no pixel
                // changes, and its picture need not even be read.
                const SDL_Rect was = Bounds(a[i]), is = Bounds(b[i]);
                if (!SDL_HasIntersection(&was, &all) && !SDL_HasIntersection(&is, &all)) continue;
                idleOnly = idleOnly && a[i].idleMotion && b[i].idleMotion;
                if (!MarkMoved(a[i], b[i])) {
                    // The old place has to be repainted to uncover what lay beneath, the new one
                    // to show the command.
                    Add(areas, Bounds(a[i]));
                    Add(areas, Bounds(b[i]));
                }
            }
        } else {
            size_t head = 0;
            while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
            size_t tail = 0;
            // The tail may not reach back into the common head, or a command would be counted
            // twice. From A B C to A X B C the head is 1 and the tail 2, which leaves nothing of
            // the old list and only X of the new one.
            while (tail < a.size() - head && tail < b.size() - head &&
                   a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
                ++tail;
            for (size_t i = head; i < a.size() - tail; ++i) Add(areas, Bounds(a[i]));
            for (size_t i = head; i < b.size() - tail; ++i) Add(areas, Bounds(b[i]));
        }
        std::vector<SDL_Rect> out;
        for (const SDL_Rect& r : areas) {
            SDL_Rect on;
            // Changes wholly off the screen drop out here, which is how the result can be empty
            // although the recordings differ.
            if (SDL_IntersectRect(&r, &all, &on)) out.push_back(on);
        }
        if (out.size() > MaxAreas) {
            // Past the limit a single enclosing rectangle is used, since the commands are walked
            // again for each area.
            SDL_Rect u = out[0];
            for (const SDL_Rect& r : out) SDL_UnionRect(&u, &r, &u);
            out = {u};
        }
        if (tiles.any) {
            std::vector<SDL_Rect> fine = tiles.Areas(width, height);
            if (fine.size() > MaxFineAreas) {
                SDL_Rect u = fine[0];
                for (const SDL_Rect& r : fine) SDL_UnionRect(&u, &r, &u);
                fine = {u};
            }
            for (const SDL_Rect& r : fine) {
                bool inside = false;
                for (size_t i = 0; i < out.size() && !inside; ++i) {
                    SDL_Rect both;
                    // A tile area is left out only when one rectangle contains it whole. Areas
                    // that partly overlap are both kept; each is repainted from an opaque base, so
                    // the second pass gives the same pixels.
                    inside = SDL_IntersectRect(&r, &out[i], &both) && both.w == r.w && both.h == r.h;
                }
                if (!inside) out.push_back(r);
            }
        }
        return out;
    }

    // Paints one command within `clip`, trying the direct loops first and SDL geometry only for
    // shapes they do not take. The clip passed in is already cut to the area being repainted and
    // to the command's own clip.
    void Draw(const DrawCommand& c, const std::unordered_map<const Texture*, const std::shared_ptr<Texture>*>& owners,
              raster::Pixels& frame, raster::Box clip) {
        const bool axis = Near(c.v[0].y, c.v[1].y) && Near(c.v[2].y, c.v[3].y) && Near(c.v[0].x, c.v[3].x) &&
                          Near(c.v[1].x, c.v[2].x);
        SDL_Color col = ToSdl(c.color);
        const raster::Rgba8 tint{col.r, col.g, col.b, col.a};
        if (c.kind == DrawCommand::Kind::Fill) {
            if (axis) {
                raster::FillRect(frame, clip, c.v[0].x, c.v[0].y, c.v[1].x, c.v[3].y, tint);
                return;
            }
            // The empty picture has null data, which asks for a plain fill with the tint.
            if (raster::DrawParallelogram(frame, clip, {}, 0, 0, 0, 0, c.v, tint)) return;
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {{c.v[i].x, c.v[i].y}, col, {0, 0}};
            Geometry(nullptr, v, clip);
            return;
        }
        SDL_Surface* pic = c.texture->surface();
        if (!pic) return;
        const int tw = c.texture->width(), th = c.texture->height();
        raster::Pixels src{static_cast<uint8_t*>(pic->pixels), pic->w, pic->h, pic->pitch};
        // Opaque pictures have no transparent texels to skip, so they keep the default content box
        // and are never scanned here.
        if (!c.texture->opaque() && pic->h > 0) {
            const Content& k = ContentFor(c, src);
            src.content = k.box;
            src.spans = k.spans.data();
        }
        const float u0 = c.uv.x * tw, v0 = c.uv.y * th, u1 = (c.uv.x + c.uv.w) * tw, v1 = (c.uv.y + c.uv.h) * th;
        if (std::fabs(u1 - u0) < 0.5f || std::fabs(v1 - v0) < 0.5f) return;
        if (axis) {
            raster::CopyRect(frame, clip, src, c.texture->opaque(), u0, v0, u1, v1, c.v[0].x, c.v[0].y, c.v[1].x,
                             c.v[3].y, tint);
            return;
        }
        if (raster::DrawParallelogram(frame, clip, src, u0, v0, u1, v1, c.v, tint)) return;
        auto owner = owners.find(c.texture);
        // The command has only a raw pointer; DeviceFor needs the shared one to remember the owner
        // weakly.
        if (owner == owners.end()) return;
        SDL_Texture* tex = DeviceFor(c, *owner->second);
        if (!tex) return;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        // The tint travels in the vertex colours, so the texture's own modulation stays neutral
        // and the colour is not applied twice.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        // SDL takes texture coordinates as fractions, so the uv rectangle is used directly and not
        // the texel values above.
        const SDL_FPoint uv[4] = {{c.uv.x, c.uv.y}, {c.uv.x + c.uv.w, c.uv.y},
                                  {c.uv.x + c.uv.w, c.uv.y + c.uv.h}, {c.uv.x, c.uv.y + c.uv.h}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{c.v[i].x, c.v[i].y}, col, uv[i]};
        Geometry(tex, v, clip);
    }
    // Other shapes go through SDL, flushed at once so the order with our own drawing holds.
    void Geometry(SDL_Texture* tex, const SDL_Vertex v[4], raster::Box clip) {
        SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(sdl, &r);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(sdl, tex, v, 4, idx, 6);
        SDL_RenderFlush(sdl);
    }

    // Whether the first command drawn in `box` is an opaque picture copied over all of it (a
    // full-screen background): then clearing it first would be overdrawn at once.
    bool CoveredByFirst(raster::Box box) const {
        const SDL_Rect area{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        for (size_t i = 0; i < current.commands.size(); ++i) {
            const DrawCommand& c = current.commands[i];
            // Relies on `bounds` having been filled for the current list, as Rasterize does before
            // it draws.
            if (!SDL_HasIntersection(&bounds[i], &area)) continue;
            if (c.kind != DrawCommand::Kind::Textured || c.clipped || !c.texture || !c.texture->opaque()) return false;
            const SDL_Color col = ToSdl(c.color);
            if (col.r != 255 || col.g != 255 || col.b != 255 || col.a != 255) return false;
            if (!(Near(c.v[0].y, c.v[1].y) && Near(c.v[2].y, c.v[3].y) && Near(c.v[0].x, c.v[3].x) &&
                  Near(c.v[1].x, c.v[2].x)))
                return false;
            const float tw = float(c.texture->width()), th = float(c.texture->height());
            if (std::fabs(c.uv.w * tw) < 0.5f || std::fabs(c.uv.h * th) < 0.5f) return false;
            // The pixels whose centres the copy covers.
            const float x0 = std::min(c.v[0].x, c.v[1].x), x1 = std::max(c.v[0].x, c.v[1].x);
            const float y0 = std::min(c.v[0].y, c.v[3].y), y1 = std::max(c.v[0].y, c.v[3].y);
            // A pixel counts when its centre is covered. An edge at 0 gives ceil(-0.5) = 0 and
            // includes column 0; an edge at 0.6 gives ceil(0.1) = 1 and leaves it out, so the area
            // must be cleared.
            return x0 != x1 && y0 != y1 && int(std::ceil(x0 - 0.5f)) <= box.x0 && int(std::ceil(x1 - 0.5f)) >= box.x1 &&
                   int(std::ceil(y0 - 0.5f)) <= box.y0 && int(std::ceil(y1 - 0.5f)) >= box.y1;
        }
        return false;
    }

    // The pixels a command surely paints opaque, independent of what is under them: an
    // untinted-alpha copy of a part of a picture whose texels are all opaque. Empty otherwise.
    SDL_Rect OpaqueBox(const DrawCommand& c) {
        // Only the alpha has to be full: a colour tint changes what is painted but lets nothing
        // below show through.
        if (c.kind != DrawCommand::Kind::Textured || !c.texture || ToSdl(c.color).a != 255 || !Axis(c)) return {};
        SDL_Surface* pic = c.texture->surface();
        if (!pic) return {};
        const int tw = c.texture->width(), th = c.texture->height();
        const float u0 = c.uv.x * tw, v0 = c.uv.y * th, u1 = (c.uv.x + c.uv.w) * tw, v1 = (c.uv.y + c.uv.h) * th;
        if (std::fabs(u1 - u0) < 0.5f || std::fabs(v1 - v0) < 0.5f || c.v[0].x == c.v[1].x || c.v[0].y == c.v[3].y)
            return {};
        if (!c.texture->opaque()) {
            const raster::Pixels src{static_cast<uint8_t*>(pic->pixels), pic->w, pic->h, pic->pitch};
            Content& k = ContentFor(c, src);
            // Sized to one entry per row once made, so the scan runs once per picture version and
            // not for each area.
            if (k.opaqueRuns.empty()) {
                // The longest run of opaque texels in each row.
                k.opaqueRuns.resize(size_t(pic->h));
                for (int y = 0; y < pic->h; ++y) {
                    const uint32_t* row = reinterpret_cast<const uint32_t*>(src.data + size_t(y) * src.pitch);
                    int best = 0, bestAt = 0;
                    for (int x = 0; x < pic->w;) {
                        // The bytes lie R,G,B,A in memory, so on a little-endian machine the alpha
                        // is the top byte of the word.
                        if ((row[x] >> 24) != 255) { ++x; continue; }
                        int e = x;
                        while (e < pic->w && (row[e] >> 24) == 255) ++e;
                        if (e - x > best) { best = e - x; bestAt = x; }
                        x = e;
                    }
                    // A row without opaque texels gets an empty run at 0, which fails the test
                    // below for every column.
                    k.opaqueRuns[size_t(y)] = {bestAt, bestAt + best};
                }
            }
            // The texels the copy can show (as CopyRect clamps them) all lie in opaque runs.
            const int x0 = std::clamp(int(std::floor(std::min(u0, u1))), 0, tw - 1);
            const int x1 = std::clamp(int(std::ceil(std::max(u0, u1))) - 1, x0, tw - 1);
            const int y0 = std::clamp(int(std::floor(std::min(v0, v1))), 0, th - 1);
            const int y1 = std::clamp(int(std::ceil(std::max(v0, v1))) - 1, y0, th - 1);
            for (int y = y0; y <= y1; ++y) {
                const auto [a, e] = k.opaqueRuns[size_t(y)];
                // Only the longest run per row is known, so a part lying in a shorter opaque run
                // is refused as well. That costs some extra drawing but never claims a see-through
                // texel as opaque.
                if (x0 < a || x1 >= e) return {};
            }
        }
        // The pixels whose centres the copy covers, within its clip.
        auto span = [](float a, float b, int& from, int& to) {
            if (b < a) std::swap(a, b);
            // Pixel centres lie at half coordinates, so an edge at 10.5 still includes column 10
            // and one at 10.6 starts at column 11. The same rule for the end makes it exclusive.
            from = int(std::ceil(a - 0.5f));
            to = int(std::ceil(b - 0.5f));
        };
        int x0, x1, y0, y1;
        span(c.v[0].x, c.v[1].x, x0, x1);
        span(c.v[0].y, c.v[3].y, y0, y1);
        const raster::Box clip = ClipOf(c);
        const SDL_Rect box{x0, y0, x1 - x0, y1 - y0}, within{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_Rect out{};
        if (!SDL_IntersectRect(&box, &within, &out)) return {};
        return out;
    }
    // The last command that paints at least a sixth of `area` opaque (0 when none): there only
    // it and the commands after it need drawing.
    size_t TopCover(const SDL_Rect& area, SDL_Rect& covered) {
        // Goes from the topmost command down, so the most drawing is saved. It stops at index 1
        // because 0 means no cover; starting at command 0 is the ordinary full pass anyway.
        for (size_t i = current.commands.size(); i-- > 1;) {
            if (!SDL_HasIntersection(&bounds[i], &area)) continue;
            const SDL_Rect box = OpaqueBox(current.commands[i]);
            SDL_Rect on;
            // Multiplies instead of dividing, in 64 bits so large areas cannot overflow: an area
            // of 600 x 100 needs at least 10000 covered pixels.
            if (box.w > 0 && SDL_IntersectRect(&box, &area, &on) && int64_t(on.w) * on.h * 6 >= int64_t(area.w) * area.h) {
                covered = on;
                return i;
            }
        }
        return 0;
    }

    // Repaints the given rectangles from the current list, then ages the caches. The bounds and
    // owners must be ready before the first area, since the helpers read them.
    void Rasterize(const std::vector<SDL_Rect>& damage) {
        ++rasterized;
        lastDamage = damage;
        raster::Pixels frame{static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
        // Textures are kept in first-use order; walk them along with the commands.
        std::unordered_map<const Texture*, const std::shared_ptr<Texture>*> owners;
        // A texture listed twice keeps its first entry, which serves as well. The pointers into
        // the list hold because nothing is added to it while painting.
        for (auto& t : current.textures) owners.emplace(t.get(), &t);
        const SDL_Color clear = ToSdl(current.clear);
        bounds.resize(current.commands.size());
        for (size_t i = 0; i < current.commands.size(); ++i) bounds[i] = Bounds(current.commands[i]);
        // Draws commands [first, ...) over `area`, from the clear colour when first is 0.
        auto drawArea = [&](const SDL_Rect& area, size_t first) {
            const raster::Box box{area.x, area.y, area.x + area.w, area.y + area.h};
            // Starting at a later command means an opaque picture already serves as the base. The
            // clear colour is written with alpha 255 whatever alpha the background colour has.
            if (first == 0 && !CoveredByFirst(box))
                raster::FillRect(frame, box, float(area.x), float(area.y), float(area.x + area.w),
                                 float(area.y + area.h), {clear.r, clear.g, clear.b, 255});
            for (size_t i = first; i < current.commands.size(); ++i) {
                const DrawCommand& c = current.commands[i];
                if (!SDL_HasIntersection(&bounds[i], &area)) continue;  // untouched by the change
                raster::Box clip = box;
                if (c.clipped) {
                    const raster::Box own{int(std::lround(c.clip.x)), int(std::lround(c.clip.y)),
                                          int(std::lround(c.clip.x + c.clip.w)), int(std::lround(c.clip.y + c.clip.h))};
                    // Cuts the command's clip to the area, so nothing outside the damage is
                    // blended a second time.
                    clip = {std::max(clip.x0, own.x0), std::max(clip.y0, own.y0), std::min(clip.x1, own.x1),
                            std::min(clip.y1, own.y1)};
                    if (clip.empty()) continue;
                }
                Draw(c, owners, frame, clip);
            }
        };
        for (const SDL_Rect& area : damage) {
            // What lies under an opaque picture covering much of the area is not drawn there.
            SDL_Rect covered{};
            const size_t cover = TopCover(area, covered);
            if (cover == 0) {
                drawArea(area, 0);
                continue;
            }
            drawArea(covered, cover);
            // Top, bottom, left and right strips around the covered part, without overlap. In an
            // area of 100 x 100 with 50 x 40 covered at (20, 30), they are 100 x 30, 100 x 30, 20
            // x 40 and 30 x 40.
            const SDL_Rect rest[4] = {{area.x, area.y, area.w, covered.y - area.y},
                                      {area.x, covered.y + covered.h, area.w, area.y + area.h - covered.y - covered.h},
                                      {area.x, covered.y, covered.x - area.x, covered.h},
                                      {covered.x + covered.w, covered.y, area.x + area.w - covered.x - covered.w, covered.h}};
            for (const SDL_Rect& r : rest)
                if (r.w > 0 && r.h > 0) drawArea(r, 0);
        }
        SDL_RenderFlush(sdl);
        for (auto it = contents.begin(); it != contents.end();) {
            // Runs after all drawing, so no content entry is removed while a command still uses
            // its spans.
            if (rasterized - it->second.lastUsed > 600) it = contents.erase(it);
            else ++it;
        }
        // Pictures off the screen for a while (a bubble of another kind, a button not shown)
        // leave their pixels to their files.
        const SDL_Rect screen{0, 0, width, height};
        // Goes through all commands on the screen, not just those repainted, so a picture that
        // stands still in view counts as shown. It must come before the release below.
        for (size_t i = 0; i < current.commands.size(); ++i)
            if (current.commands[i].texture && SDL_HasIntersection(&bounds[i], &screen))
                current.commands[i].texture->MarkShown(rasterized);
        // With these constants the first release comes at frame 360, for pictures last shown
        // before frame 60. The second condition also keeps the unsigned subtraction from wrapping.
        if (rasterized % ForgetEvery == 0 && rasterized > ForgetAfter)
            Texture::ReleasePixelsShownBefore(rasterized - ForgetAfter);
        // Device copies of pictures that died or were not drawn for a while go.
        for (auto it = device.begin(); it != device.end();) {
            if (it->second.owner.expired() || rasterized - it->second.lastUsed > 600) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = device.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Sizes below 1 are raised to 1. A failure to create the surface or SDL renderer is not thrown;
// callers learn of it through ok().
Renderer::Renderer(int width, int height) : impl_(std::make_unique<Impl>()) {
    width = std::max(1, width);
    height = std::max(1, height);
    impl_->Create(width, height);
    Screen::SetSize(width, height);
    RuntimeContext::State<CurrentRenderer>().renderer = this;
}

Renderer::~Renderer() {
    impl_->Destroy();
    // Clears the entry only if it still names this renderer, so one created later stays current.
    if (auto* current = RuntimeContext::StateIfAny<CurrentRenderer>(); current && current->renderer == this)
        current->renderer = nullptr;
}

bool Renderer::ok() const { return impl_->sdl != nullptr; }
int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }
// The renderer keeps ownership, and a resize replaces the surface, so the pointer must not be held
// across one.
SDL_Surface* Renderer::surface() const { return impl_->surface; }
void Renderer::RequestRedraw() { impl_->redraw = true; }
uint64_t Renderer::recordedFrames() const { return impl_->recorded; }
uint64_t Renderer::rasterizedFrames() const { return impl_->rasterized; }
bool Renderer::lastChangeWasIdleMotion() const { return impl_->idleMotionOnly; }
// DrawFrame swaps the lists at its end, so the latest recording is the one in `previous`.
size_t Renderer::lastCommandCount() const { return impl_->previous.commands.size(); }
Rect Renderer::lastRedrawnArea() const {
    // Holds the areas of the last frame that painted; a frame without changes leaves them as they
    // were. Empty until something has been painted.
    const auto& d = impl_->lastDamage;
    if (d.empty()) return {};
    SDL_Rect u = d[0];
    for (const SDL_Rect& r : d) SDL_UnionRect(&u, &r, &u);
    return {float(u.x), float(u.y), float(u.w), float(u.h)};
}
std::vector<Rect> Renderer::lastRedrawnAreas() const {
    std::vector<Rect> out;
    for (const SDL_Rect& r : impl_->lastDamage) out.push_back({float(r.x), float(r.y), float(r.w), float(r.h)});
    return out;
}
Renderer* Renderer::Current() {
    auto* current = RuntimeContext::StateIfAny<CurrentRenderer>();
    return current ? current->renderer : nullptr;
}

void Renderer::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size keeps the surface and caches. Otherwise Create discards both and forces a
    // full repaint, so the old recording is of no further use.
    if (width == impl_->width && height == impl_->height) return;
    impl_->Create(width, height);
    impl_->previous.Clear();
    Screen::SetSize(width, height);
}

// Returns whether any area was repainted, so a caller can skip showing an unchanged frame.
// Recording happens every time; only the painting is saved.
bool Renderer::DrawFrame() {
    Impl& m = *impl_;
    if (!m.sdl) return false;
    ++m.recorded;
    m.idleMotionOnly = false;
    // The screen may have been resized by someone else (tests set it directly).
    if (Screen::width() != m.width || Screen::height() != m.height) Resize(Screen::width(), Screen::height());

    m.world.clear();
    m.layers.clear();
    Camera* camera = nullptr;
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->ForEachActiveComponent([&](Component& c) {
            // The first matching type decides, so a component is taken as one thing only. Layers
            // drawn by their parent are left to it, and the first camera met is the one used.
            if (auto* w = dynamic_cast<WorldDrawable*>(&c)) m.world.push_back(w);
            else if (auto* l = dynamic_cast<ScreenLayer*>(&c)) { if (!l->drawnByParent()) m.layers.push_back(l); }
            else if (!camera) camera = dynamic_cast<Camera*>(&c);
            return true;
        });
    }
    // Stable, so drawables with the same sorting order keep the order in which the engine visited
    // them and do not swap places from frame to frame.
    std::stable_sort(m.world.begin(), m.world.end(),
                     [](const WorldDrawable* a, const WorldDrawable* b) { return a->sortingOrder() < b->sortingOrder(); });
    std::stable_sort(m.layers.begin(), m.layers.end(),
                     [](const ScreenLayer* a, const ScreenLayer* b) { return a->sortingOrder() < b->sortingOrder(); });

    m.current.Clear();
    Vec2 camPos{};
    float ortho = 5;
    if (camera) {
        Vec3 p = camera->node().position();
        camPos = {p.x, p.y};
        ortho = camera->orthographicSize();
        m.current.clear = camera->backgroundColor();
    } else {
        m.current.clear = Color::Black();
    }
    m.context.Begin(&m.current, &m.text, m.width, m.height, camPos, ortho);
    auto drawSafely = [&](auto&& draw, Component& who) {
        // A drawable that throws is reported and the rest still draw. What it recorded before the
        // exception stays in the list.
        try {
            draw();
        } catch (...) {
            if (Engine* e = Engine::CurrentOrNull()) e->ReportException(std::current_exception(), "drawing " + who.TypeName());
        }
        m.context.clips_.clear();  // an unbalanced PushClip must not leak into the next drawable
        m.context.idleMotion_ = false;
    };
    // World drawables are recorded before the screen layers, so layers lie on top whatever their
    // sorting orders are.
    for (WorldDrawable* w : m.world) drawSafely([&] { w->Draw(m.context); }, *w);
    for (ScreenLayer* l : m.layers) drawSafely([&] { l->DrawScreen(m.context); }, *l);
    m.text.EndFrame();

    bool changed = false;
    if (m.redraw || !m.current.SameAs(m.previous)) {
        // A recording can change where nothing shows (off screen, clipped away): no redraw.
        bool idleOnly = false;
        std::vector<SDL_Rect> damage = m.Damage(idleOnly);
        changed = !damage.empty();
        m.idleMotionOnly = changed && idleOnly;
        if (changed) m.Rasterize(damage);
        m.redraw = false;
    }
    // Swaps even when nothing was painted, so the next frame is compared with the newest recording
    // and the older list's memory is reused.
    std::swap(m.current, m.previous);
    return changed;
}

PixelImage Renderer::ReadPixels() const {
    PixelImage img;
    SDL_Surface* s = impl_->surface;
    if (!s) return img;
    img.width = s->w;
    img.height = s->h;
    img.rgb.resize(size_t(s->w) * s->h * 3);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by the pitch, which may be larger than four bytes per pixel times the
        // width, while the output is packed without gaps. The alpha byte is dropped.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        uint8_t* out = img.rgb.data() + size_t(y) * s->w * 3;
        for (int x = 0; x < s->w; ++x) {
            out[x * 3 + 0] = row[x * 4 + 0];
            out[x * 3 + 1] = row[x * 4 + 1];
            out[x * 3 + 2] = row[x * 4 + 2];
        }
    }
    return img;
}

bool Renderer::SavePNG(const std::filesystem::path& file) const { return ReadPixels().SavePNG(file); }

// Lets code without a renderer at hand ask for a full repaint; does nothing when none is current.
void RequestRedraw() {
    if (Renderer* r = Renderer::Current()) r->RequestRedraw();
}

}  // namespace platform
