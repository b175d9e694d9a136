#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/PixelImage.h"

namespace platform {

class Renderer;

struct ApplicationOptions {
    bool headless = true;
    int width = 720;   // the logical screen, in pixels (--size WxH)
    int height = 1280;
    std::string title = "Velmora";
};

// The SDL side of a run: SDL set-up, the render target (window or offscreen), input polling
// and the frame loop. Registers itself as the engine's frame hooks (input and drawing).
//
// Window mode draws the logical screen offscreen and shows it scaled to fit the window with
// the aspect kept (black bars), copying only the rectangles that changed unless the window was
// exposed or resized; mouse and touches are mapped back into logical pixels. The
// loop sleeps in SDL_WaitEventTimeout: at 60 frames a second while something changes, a
// thirtieth of a second at a time when nothing does. Headless mode needs no video device.
class Application final : public IFrameHooks {
public:
    Application(Engine& engine, ApplicationOptions options = {});
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False when SDL or the target could not be set up; error() says why.
    bool ok() const;
    const std::string& error() const;
    bool headless() const;

    // Runs frames until `frames` frames (0: no limit) or `seconds` of game time (headless) or
    // real time (window) (0: no limit) have passed, the window is closed, or RequestQuit.
    // Headless with no limit runs until RequestQuit. Returns the number of frames run.
    uint64_t Run(uint64_t frames = 0, double seconds = 0);
    void RequestQuit();
    bool quitRequested() const;

    // Writes the last drawn frame as a PNG; false (logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);

    Renderer& renderer();
    // Shows the whole last drawn frame in the window again (benchmarks); nothing when headless.
    void PresentFrame();
    // What the window shows now, in window pixels (tests); empty when headless.
    PixelImage ReadWindowPixels() const;

    // "720x1280" -> {720, 1280}; nothing when malformed or out of 16..8192.
    static std::optional<std::pair<int, int>> ParseSize(std::string_view text);

    void PollInput() override;
    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
