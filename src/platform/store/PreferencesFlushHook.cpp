/*
 * Writes out the current preferences store at the end of a frame, if one is set and changed.
 */
#include "platform/store/PreferencesFlushHook.h"

#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"

namespace platform {

void PreferencesFlushHook::EndOfFrame() {
    PreferencesStore* store = PlayerPrefs::current();
    if (store && store->dirty() && store->changedSinceLastCommit()) store->Commit();
}

}  // namespace platform
