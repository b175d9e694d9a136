#pragma once
#include "platform/render/PixelImage.h"

namespace platform {

// Reading what is on screen: the last frame the current renderer drew.
class ScreenCapture {
public:
    // Empty when nothing renders.
    static PixelImage ReadScreen();
};

}  // namespace platform
