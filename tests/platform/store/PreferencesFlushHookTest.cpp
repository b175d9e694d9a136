/*
 * Runs single engine frames with the flush hook attached and checks, by opening the file a second
 * time, that changes made through PlayerPrefs are on disk when the frame ends.
 */
#include "platform/store/PreferencesFlushHook.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "StoreTestFolder.h"

namespace {

TEST(PreferencesFlushHookTest, EachFrameThatChangedSomethingIsCommittedAtItsEnd) {
    platform::RuntimeContext context;
    StoreTestFolder folder;
    const auto file = folder / "prefs.sqlite3";
    auto store = platform::PreferencesStore::Open(file);
    platform::PlayerPrefs::SetCurrent(store.get());
    platform::Engine engine;
    // The hook is given no store; it works on the one set as current in PlayerPrefs.
    platform::PreferencesFlushHook hook;
    engine.AddHooks(&hook);

    platform::PlayerPrefs::SetInt("Crystals_save_key", 26);
    EXPECT_TRUE(store->dirty());
    engine.Step();
    EXPECT_FALSE(store->dirty());
    // Another process reading the file now sees the frame's change.
    EXPECT_EQ(platform::PreferencesStore::Open(file)->GetInt("Crystals_save_key", 0), 26);

    platform::PlayerPrefs::DeleteKey("Crystals_save_key");
    engine.Step();
    EXPECT_FALSE(platform::PreferencesStore::Open(file)->HasKey("Crystals_save_key"));

    // The engine was given a bare pointer to a local object, so it is taken out before that object
    // goes away.
    engine.RemoveHooks(&hook);
}

}  // namespace
