#include "platform/store/PreferencesFlushHook.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "FullDiskVfs.h"
#include "StoreTestFolder.h"

namespace {

TEST(PreferencesFlushHookTest, EachFrameThatChangedSomethingIsCommittedAtItsEnd) {
    platform::RuntimeContext context;
    StoreTestFolder folder;
    const auto file = folder / "prefs.sqlite3";
    auto store = platform::PreferencesStore::Open(file);
    platform::PlayerPrefs::SetCurrent(store.get());
    platform::Engine engine;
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

    engine.RemoveHooks(&hook);
}

TEST(PreferencesFlushHookTest, AFailedCommitIsTriedAgainAtTheNextFrameThatChangesSomething) {
    platform::RuntimeContext context;
    StoreTestFolder folder;
    const auto file = folder / "prefs.sqlite3";
    FullDiskVfs disk;
    auto store = platform::PreferencesStore::Open(file);
    platform::PlayerPrefs::SetCurrent(store.get());
    platform::Engine engine;
    platform::PreferencesFlushHook hook;
    engine.AddHooks(&hook);

    disk.SetBudget(0);
    platform::LogCapture log;
    platform::PlayerPrefs::SetInt("Crystals_save_key", 26);
    engine.Step();
    EXPECT_EQ(disk.failedWrites(), 1);
    engine.StepFrames(3);
    EXPECT_EQ(disk.failedWrites(), 1) << "frames that change nothing do not hit the full disk again";

    disk.Unlimited();
    platform::PlayerPrefs::SetInt("Tickets_save_key", 1);
    engine.Step();
    EXPECT_FALSE(store->dirty());
    auto reader = platform::PreferencesStore::Open(file);
    EXPECT_EQ(reader->GetInt("Crystals_save_key", 0), 26);
    EXPECT_EQ(reader->GetInt("Tickets_save_key", 0), 1);

    engine.RemoveHooks(&hook);
    platform::PlayerPrefs::SetCurrent(nullptr);
}

}  // namespace
