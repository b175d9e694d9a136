/*
 * Picks a story line by its stored value: 1 gives the first.
 */
#include "content/ForkPart.h"

#include "platform/store/PlayerPrefs.h"

const StoryPart* ForkPart::FinishFork() const {
    const int value = platform::PlayerPrefs::GetInt(ConstantKeys::ToString(_key), 0);
    return value == 1 ? _firstLineFork : _secondLineFork;
}
