/*
 * Looks the fork value up on every call, so a later ForkData::Save changes the pick.
 */
#include "content/ForkPart.h"

#include "foundation/StoredKeys.h"
#include "platform/store/PlayerPrefs.h"

const StoryPart* ForkPart::FinishFork() const {
    const int value = platform::PlayerPrefs::GetInt(StoredKeys::ForkValue.For(ConstantKeys::ToString(_key)), 0);
    return value == 1 ? _firstLineFork : _secondLineFork;
}
