/*
 * Looks the stored screen shape up in the preferences on each call, keeping no copy here.
 */
#include "foundation/ScreenShape.h"

#include "foundation/ConstantKeys.h"
#include "platform/store/PlayerPrefs.h"

bool ScreenShape::WideScreen() {
    using Keys = ConstantKeys::GlobalKeys;
    return !platform::PlayerPrefs::HasKey(Keys::WideResolutionKey) ||
           platform::PlayerPrefs::GetInt(Keys::WideResolutionKey) == 0;
}
