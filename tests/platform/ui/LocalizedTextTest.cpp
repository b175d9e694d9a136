/*
 * Checks a label that looks its text up by key in a CSV localization table. The fixture writes a
 * two-row table to the temporary directory, loads it with the system language given as en_US, and
 * puts a keyed label on the canvas. The tests then switch LocalizationTable's current language,
 * which is static and so shared with the label, and read the text back.
 */
#include "platform/ui/LocalizedText.h"

#include <fstream>

#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "WidgetFixture.h"

using namespace platform;

namespace {

class LocalizedTextTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        std::filesystem::create_directories(tempDir / "Localization");
        std::ofstream(tempDir / "Localization" / "Texts.csv") << "Key,RU,EN,ES\n"
                                                                  "UI_025,громкость,volume,volumen\n"
                                                                  "UI_043,поделиться,share,compartir\n";
        LocalizationTable::SetSystemLanguageProvider([] { return std::string("en_US"); });
        ASSERT_TRUE(ContentRoot::Set(tempDir));
        ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
        label = Box(canvasNode, "Label", {0, 0, 300, 60})->AddComponent<LocalizedText>();
        // The key has spaces around it, yet the tests expect the UI_025 row to be found. They also
        // expect a capital first letter where the table has a small one: "volume" is shown as
        // "Volume".
        label->SetKey(" UI_025 ");
    }
    LocalizedText* label = nullptr;
};

TEST_F(LocalizedTextTest, FollowsLanguageChangesAndCatchesUpAfterBeingDisabled) {
    EXPECT_EQ(label->text(), "Volume");
    LocalizationTable::SetCurrentLanguage("RU");
    EXPECT_EQ(label->text(), "Громкость");

    label->node().SetActive(false);
    // Counted while the label is disabled, so this is the number of handlers without it.
    size_t listeners = LocalizationTable::languageChanged.count();
    LocalizationTable::SetCurrentLanguage("ES");
    EXPECT_EQ(label->text(), "Громкость") << "a disabled label does not listen";
    label->node().SetActive(true);
    EXPECT_EQ(label->text(), "Volumen");
    EXPECT_EQ(LocalizationTable::languageChanged.count(), listeners + 1);

    label->SetKey("UI_043");
    EXPECT_EQ(label->text(), "Compartir");
    Destroy(&label->node());
    Step();
    EXPECT_EQ(LocalizationTable::languageChanged.count(), listeners) << "a destroyed label leaves no handler";
    LocalizationTable::SetCurrentLanguage("EN");  // and raising after it is gone is harmless
}

TEST_F(LocalizedTextTest, EmptyKeyKeepsTheAuthoredText) {
    auto* plain = Box(canvasNode, "Plain", {0, 100, 300, 60})->AddComponent<LocalizedText>();
    // With no key set there is no row to show, so a language change must leave this text alone.
    plain->SetText("v1.0");
    LocalizationTable::SetCurrentLanguage("RU");
    EXPECT_EQ(plain->text(), "v1.0");
}

}  // namespace
