#include "foundation/ResolutionDefiner.h"

#include "foundation/ConstantKeys.h"
#include "foundation/ScreenShape.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"

using Keys = ConstantKeys::GlobalKeys;

bool ResolutionDefiner::WideScreen() { return ScreenShape::WideScreen(); }

void ResolutionDefiner::Start() {
    const int width = platform::Screen::width();
    const int height = platform::Screen::height();
    // The quotient is integral on purpose: only screens at least twice as tall as wide count as tall.
    _resolutionIndex = static_cast<float>(height / width);
    platform::PlayerPrefs::SetInt(Keys::WideResolutionKey, _resolutionIndex > Keys::WideResolutionCoefficient ? 1 : 0);
}
