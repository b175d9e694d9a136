#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PixelImage.h"

struct SDL_Surface;

namespace platform {

// Draws frames into an offscreen RGBA picture with its own loops (SDL's software renderer for
// the rare shapes they do not cover); the same code
// serves headless runs and the window (which shows the picture scaled to fit).
//
// A frame: clear to the camera's background colour; every WorldDrawable under the camera,
// by sortingOrder then hierarchy order; then every ScreenLayer (the interface), by
// sortingOrder then hierarchy order. Drawables only record what they draw; when the
// recording equals the last one and no redraw was requested, nothing is rasterized.
class Renderer {
public:
    Renderer(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool ok() const;
    int width() const;
    int height() const;
    // Changes the logical size (and the Screen facts); the next frame is redrawn.
    void Resize(int width, int height);

    // Records the frame from the current engine's scenes; rasterizes when it changed.
    // Returns whether the picture changed.
    bool DrawFrame();
    // The next DrawFrame rasterizes even if nothing seems changed.
    void RequestRedraw();
    // Frames recorded / frames actually rasterized since creation.
    uint64_t recordedFrames() const;
    uint64_t rasterizedFrames() const;
    // Whether all the last DrawFrame changed was drawn by idle motion (RenderContext::
    // SetIdleMotion): false when it changed nothing or anything else.
    bool lastChangeWasIdleMotion() const;
    // Commands recorded for the last frame (tests, benchmarks).
    size_t lastCommandCount() const;
    // The screen area the last rasterization redrew: only what differs from the frame
    // before (the whole screen after a resize or a redraw request).
    Rect lastRedrawnArea() const;
    // The same as separate rectangles (small changes far apart are redrawn apart).
    std::vector<Rect> lastRedrawnAreas() const;

    // The last drawn picture.
    PixelImage ReadPixels() const;
    bool SavePNG(const std::filesystem::path& file) const;
    SDL_Surface* surface() const;  // engine use (the window presents it)

    // The renderer drawing the current frames (the last one created that still lives).
    static Renderer* Current();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Tells the current renderer that the next frame must be drawn (a change it cannot see).
void RequestRedraw();

}  // namespace platform
