/*
 * Checks that the state reached through static calls (content folder, prefs, texts, language,
 * random numbers) belongs to the current RuntimeContext. An outer run sets it up, an inner run
 * opened inside must not see it and changes its own, and once the inner one ends the outer values
 * must be back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "platform/store/Random.h"
#include "StoreTestFolder.h"

using namespace platform;

namespace {

// What one run sets up is gone for the next, and a run made inside another leaves the outer
// one as it was.
TEST(ContextStateTest, StoreStateBelongsToTheContextThatSetIt) {
    StoreTestFolder content;
    content.Write("Localization/Texts.csv", "Key,RU,EN,ES\nUI_001,да,yes,sí\n");
    auto store = PreferencesStore::OpenInMemory();
    std::vector<std::string> heard;
    int seeded[2];
    {
        RuntimeContext reference;
        Random::Seed(42);
        // Two draws from seed 42 to compare with later: the outer run takes the first before the
        // inner run and the second after it.
        for (int& draw : seeded) draw = Random::Range(0, 1 << 30);
    }

    RuntimeContext outer;
    ASSERT_TRUE(ContentRoot::Set(content.path()));
    PlayerPrefs::SetCurrent(store.get());
    PlayerPrefs::SetInt("Crystals_save_key", 26);
    LocalizationTable::SetSystemLanguageProvider([] { return std::string("en_US"); });
    ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
    LocalizationTable::SetCurrentLanguage("ES");
    platform::ScopedConnection connection = LocalizationTable::languageChanged.Connect([&] { heard.push_back("outer"); });
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1 << 30), seeded[0]);

    {
        RuntimeContext inner;
        EXPECT_NE(ContentRoot::Get(), std::filesystem::canonical(content.path()));
        EXPECT_FALSE(LocalizationTable::loaded());
        EXPECT_EQ(PlayerPrefs::current(), nullptr);
        EXPECT_EQ(LocalizationTable::languageChanged.count(), 0u);
        LocalizationTable::SetSystemLanguageProvider([] { return std::string("ru_RU"); });
        EXPECT_EQ(LocalizationTable::CurrentLanguage(), "RU") << "a new run asks the device again";
        LocalizationTable::SetCurrentLanguage("EN");
        // With a shared generator these five draws would move the outer sequence past seeded[1].
        for (int i = 0; i < 5; ++i) Random::Range(0, 10);
    }

    // Get gives the path with links resolved, so the folder is compared in that form.
    EXPECT_EQ(ContentRoot::Get(), std::filesystem::canonical(content.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Crystals_save_key"), 26);
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), "ES");
    // The table holds "sí"; Localize raises the first letter.
    EXPECT_EQ(LocalizationTable::Localize("UI_001"), "Sí");
    EXPECT_TRUE(heard.empty()) << "the inner run's language change is not the outer run's";
    EXPECT_EQ(Random::Range(0, 1 << 30), seeded[1]) << "the inner run's draws leave the outer sequence alone";
    // Shows that the outer listener is still connected, so the empty list above means silence and
    // not a lost connection.
    LocalizationTable::SetCurrentLanguage("RU");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer"}));
}

}  // namespace
