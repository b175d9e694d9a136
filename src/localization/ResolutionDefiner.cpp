#include "localization/ResolutionDefiner.h"

#include <string>

#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"

using Keys = ConstantKeys::GlobalKeys;

bool ResolutionDefiner::WideScreen() {
    return !platform::PlayerPrefs::HasKey(Keys::WideResolutionKey) ||
           platform::PlayerPrefs::GetInt(Keys::WideResolutionKey) == 0;
}

void ResolutionDefiner::Start() {
    const int width = platform::Screen::width();
    const int height = platform::Screen::height();
    if (width <= 0 || height <= 0) {
        // No render target yet: keep whatever an earlier launch measured.
        platform::Log::Error("Screen size unknown (" + std::to_string(width) + "x" + std::to_string(height) +
                             "), screen shape not measured");
        return;
    }
    // The quotient is integral on purpose: only screens at least twice as tall as wide count as tall.
    _resolutionIndex = static_cast<float>(height / width);
    platform::PlayerPrefs::SetInt(Keys::WideResolutionKey, _resolutionIndex > Keys::WideResolutionCoefficient ? 1 : 0);
}
