/*
 * Passes on the current renderer's last picture, or an empty one without a renderer.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/render/Renderer.h"

namespace platform {

PixelImage ScreenCapture::ReadScreen() {
    Renderer* r = Renderer::Current();
    return r ? r->ReadPixels() : PixelImage{};
}

}  // namespace platform
