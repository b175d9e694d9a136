/*
 * Tests that going back leaves the menu screens one step at a time. The fixture builds the menu
 * layer, adds a BackNavigator to the scene and opens home; each test then goes back with a queued
 * key or a direct GoBack call and looks at which panels are shown.
 */
#include <gtest/gtest.h>

#include "platform/render/Input.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/BackNavigator.h"
#include "scenes/MenuLayer.h"
#include "support/EngineFixture.h"

using namespace Velmora2::UI;

namespace {

class BackNavigatorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        menus = MenuLayer::Build(tempDir);
        MakeNode("Keyboard")->AddComponent<BackNavigator>();
        Step();
        menus.router->OpenHome();
    }
    // The back key, pressed for one frame.
    void PressBack() {
        // The order matters: the key has to be queued before ProcessFrame takes up the input, and
        // Step then runs a frame with it.
        platform::Input::QueueKey(platform::Key::Back);
        platform::Input::ProcessFrame();
        Step();
    }
    // The main panel being shown is not enough, as the book panel, shop or settings may be open as
    // well.
    bool OnCarousel() const {
        return menus.Shown(menus.mainPanel) && !menus.Shown(menus.bookPanel) && !menus.Shown(menus.shop) &&
               !menus.Shown(menus.settings);
    }
    MenuLayer menus;
};

TEST_F(BackNavigatorTest, OnTheCarouselItDoesNothing) {
    // False means there was nothing to go back from.
    EXPECT_FALSE(BackNavigator::GoBack());
    PressBack();
    EXPECT_TRUE(OnCarousel());
    EXPECT_TRUE(menus.Shown(menus.mainMenu));
}

TEST_F(BackNavigatorTest, EachScreenGoesBackOneStep) {
    struct Case {
        const char* what;
        void (*open)(MenuLayer&);
        bool menusStayOpen;  // false: the screen was over a chapter, every menu closes
    };
    const Case cases[] = {
        {"settings from the carousel", [](MenuLayer& m) { m.ClickCorner(); }, true},
        {"settings over a chapter", [](MenuLayer& m) { m.router->OpenSettingsPlaymode(); }, false},
        {"shop", [](MenuLayer& m) { m.router->OpenShopMenu(OpenedShopTab::Crystals, false); }, true},
        {"book panel", [](MenuLayer& m) { m.router->OpenFinishedChapter(6); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from home again keeps the menus closed by one case from leaking into the next.
        menus.router->OpenHome();
        c.open(menus);
        // A popup on top goes first.
        if (menus.chapterFinishPopup->activeInHierarchy()) {
            // This case takes two presses: the first closes only the popup and leaves the book
            // panel, the second returns to the carousel.
            PressBack();
            EXPECT_FALSE(menus.chapterFinishPopup->activeInHierarchy());
            EXPECT_TRUE(menus.Shown(menus.bookPanel));
        }
        PressBack();
        if (c.menusStayOpen)
            EXPECT_TRUE(OnCarousel());
        else
            EXPECT_FALSE(menus.Shown(menus.mainMenu));
        EXPECT_FALSE(menus.Shown(menus.settings));
    }
}

TEST_F(BackNavigatorTest, BackFromTheSettingsSavesThem) {
    menus.ClickCorner();
    ASSERT_TRUE(menus.Shown(menus.settings));
    menus.settings->ChangeLanguage(ConstantKeys::Languages::ES);
    PressBack();
    EXPECT_EQ(platform::PlayerPrefs::GetString("Language_save_key"), "ES");
}

}  // namespace
