/*
 * Drives the menu layer's toast from the Toasts::Show call to the text on its panel. The fixture
 * copies the shipped Interface.csv into a temporary folder, builds the menus there and loads the
 * tables. The test then shows one message per row and steps time past its lifetime; one panel
 * serves all rows, so each must run out before the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Toasts.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/MenuLayer.h"
#include "support/EngineFixture.h"
#include "ui/ToastView.h"

using platform::LocalizationTable;

namespace {

// The menu layer's toast over the shipped interface texts.
class ToastTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::filesystem::create_directories(tempDir / "Localization");
        std::filesystem::copy_file(std::filesystem::path(VELMORA_CONTENT_DIR) / "Localization" / "Interface.csv",
                                   tempDir / "Localization" / "Interface.csv");
        menus = MenuLayer::Build(tempDir, false);
        // The file has to be copied before the tables load; a failed load ends SetUp here.
        ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
        Step();
    }
    MenuLayer menus;
};

TEST_F(ToastTest, SaysWhyInEveryLanguageOverAClosedLayerAndGoesAway) {
    const struct {
        const char* language;
        const char* key;
        // Singular and plural are separate keys, so each row picks the key that fits its number;
        // texts without a number pass 0.
        int number;
        const char* text;
    } cases[] = {
        {"EN", "SCN_TOAST_NEED_CRYSTALS", 5, "You need 5 more crystals"},
        {"EN", "SCN_TOAST_NEED_CRYSTAL", 1, "You need 1 more crystal"},
        {"RU", "SCN_TOAST_NEED_CRYSTALS", 5, "Не хватает кристаллов: 5"},
        {"ES", "SCN_TOAST_NEED_CRYSTALS", 5, "Te faltan 5 cristales"},
        {"ES", "SCN_TOAST_NEED_CRYSTAL", 1, "Te falta 1 cristal"},
        {"EN", "SCN_TOAST_SHARED", 0, "Picture shared"},
        {"RU", "SCN_TOAST_SKIP_UNREAD", 0, "Пропуск остановлен: дальше новый текст"},
    };
    ASSERT_NE(menus.toast, nullptr);
    platform::Node& panel = *menus.toast->node().FindChild("Panel");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        LocalizationTable::SetCurrentLanguage(c.language);
        Toasts::Show(c.key, c.number);
        Step();
        EXPECT_EQ(menus.toast->ShownText(), c.text);
        EXPECT_TRUE(panel.activeInHierarchy()) << "shown with every menu closed, as over a chapter";
        EXPECT_FALSE(panel.GetComponent<platform::CanvasGroup>()->blocksRaycasts()) << "it takes no presses";
        StepSeconds(Velmora2::UI::ToastView::Seconds - 0.5);
        EXPECT_TRUE(panel.activeInHierarchy()) << "long enough to read";
        // Seconds - 0.5 and then 0.6 add up to 0.1 s past the lifetime.
        StepSeconds(0.6);
        EXPECT_FALSE(panel.activeInHierarchy());
        EXPECT_EQ(menus.toast->ShownText(), "");
    }
}

}  // namespace
