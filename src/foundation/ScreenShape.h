#pragma once

// The screen shape as the preferences store keeps it: measured and written once per launch by
// the localization's ResolutionDefiner, read by the stage whenever a background pans.
struct ScreenShape {
    ScreenShape() = delete;
    // True when the stored shape is 0 or was never measured: the screen is less than twice as
    // tall as wide and shows more of a picture's width.
    static bool WideScreen();
};
