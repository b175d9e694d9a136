#pragma once

namespace platform {

// The size of the game's screen in pixels: the logical resolution every frame is drawn at
// (the window scales it to fit; headless draws exactly this). Set by the Application; one per
// RuntimeContext, 720x1280 until set.
class Screen {
public:
    static int width();
    static int height();
    // Called by whoever owns the render target; tests may set it directly.
    static void SetSize(int width, int height);
};

}  // namespace platform
