#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/Input.h"
#include "platform/render/PixelImage.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace platform {

class Renderer;

struct ApplicationOptions {
    bool headless = true;
    int width = 720;   // the logical screen (the frame everything is drawn in), in pixels
    int height = 1280;
    // The window's size at start, when it is not the frame's: the frame is shown in it scaled to
    // fit, with black bars, as after a resize. A screenshot is taken at this size too. 0: the
    // frame's size.
    int screenWidth = 0;
    int screenHeight = 0;
    std::string title = "Velmora";
    // Whether the window losing the focus pauses the application, as leaving the game does on a
    // phone; on a desktop only minimising does.
    bool pauseOnFocusLoss = kPauseOnFocusLossByDefault;

#if defined(__ANDROID__) || (defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    static constexpr bool kPauseOnFocusLossByDefault = true;
#else
    static constexpr bool kPauseOnFocusLossByDefault = false;
#endif
};

// The SDL side of a run: SDL set-up, the render target (window or offscreen), input polling
// and the frame loop. Registers itself as the engine's frame hooks (input and drawing).
//
// Window mode draws the logical screen offscreen and shows it scaled to fit the window with
// the aspect kept (black bars), copying only the rectangles that changed unless the window was
// exposed or resized; mouse and touches are mapped back into logical pixels. Minimising the
// window, the application going to the background and, where the options say so, the window
// losing the focus pause the engine (SetApplicationPaused) until they are undone. The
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
#ifdef __EMSCRIPTEN__
    // Run's form for a page, which must not hold the browser's thread: the frame loop is handed
    // to the browser (a frame at each of its animation frames while something changes, one a
    // thirtieth of a second otherwise) and this returns at once. `finished` runs once the loop
    // has ended for one of Run's reasons, outside any frame, so it may destroy the application.
    // Headless (no window to show frames in) it ends before any frame.
    void RunInBrowser(uint64_t frames, double seconds, std::function<void()> finished);
    // Ends a page's program with this status, which the page hears of through Module.onExit.
    static void EndBrowserProgram(int status);
#endif
    void RequestQuit();
    bool quitRequested() const;

    // Writes the last drawn frame as a PNG, letterboxed in the screen size when the options
    // give one; false (logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);
    // The last drawn frame as the screen size shows it (the frame itself without one).
    PixelImage ReadScreenPixels() const;

    Renderer& renderer();
    // Shows the whole last drawn frame in the window again (benchmarks); nothing when headless.
    void PresentFrame();
    // What the window shows now, in window pixels (tests); empty when headless.
    PixelImage ReadWindowPixels() const;

    // "720x1280" -> {720, 1280}; nothing when malformed or out of 16..8192.
    static std::optional<std::pair<int, int>> ParseSize(std::string_view text);

    // Told every pointer change, key and pause the window hands to the game (null: none).
    void SetDeviceListener(IDeviceInputListener* listener);

    void PollInput() override;
    void Draw() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
