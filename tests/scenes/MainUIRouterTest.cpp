/*
 * Drives the menu router and the corner button through a menu layer built anew for each test, and
 * checks which screens show, what state and icon the corner holds and how tall the bottom strip
 * is. Screens that open move the corner's state while the overlay is shown, and a click on the
 * corner acts on that state. Opening a screen for play mode raises an override that holds the
 * state at Playmode against the screen's own opening, until a corner click lowers it. The table
 * tests keep one layer for all their rows, so a row starts from what the row before it left.
 */
#include <gtest/gtest.h>

#include "economy/CrystalsDailyData.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "scenes/MenuLayer.h"
#include "stage/SoundPlayer.h"
#include "platform/core/Button.h"
#include "support/EngineFixture.h"
#include "ui/OpenSettingsButton.h"
#include "ui/OpenShopButton.h"

using namespace Velmora2::UI;
using Screen = MorfedButton::ButtonScreen;

namespace {

class MainUIRouterTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Build takes the engine's active scene, so the base set-up has to run first.
        menus = MenuLayer::Build(tempDir);
        Step();
    }
    MenuLayer menus;
};

TEST_F(MainUIRouterTest, OpenHomeShowsTheCarouselAndClosesEverythingElse) {
    // Book panel, settings and shop are piled up so that OpenHome has something to close in each.
    // The strip stands at its finished-chapter height of 480 and must fall back to the default
    // 320.
    menus.router->OpenFinishedChapter(6);
    menus.settings->Open();
    menus.router->OpenShopMenu(OpenedShopTab::Tickets, false);
    ASSERT_TRUE(menus.Shown(menus.bookPanel));
    ASSERT_EQ(menus.BottomHeight(), 480);

    menus.router->OpenHome();

    EXPECT_TRUE(menus.Shown(menus.overlay));
    EXPECT_TRUE(menus.Shown(menus.mainMenu));
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_FALSE(menus.Shown(menus.bookPanel));
    EXPECT_FALSE(menus.Shown(menus.shop));
    EXPECT_FALSE(menus.Shown(menus.settings));
    EXPECT_TRUE(menus.defaultLayout->activeSelf());
    EXPECT_FALSE(menus.finishedLayout->activeSelf());
    EXPECT_EQ(menus.BottomHeight(), 320);
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Main);
    EXPECT_EQ(menus.cornerIcon->sprite(), menus.settingsSprite);
}

TEST_F(MainUIRouterTest, SettingsInPlaymodeEndInPlaymodeAndTheCornerClosesAllMenus) {
    menus.router->OpenHome();
    menus.router->OpenSettingsPlaymode();
    EXPECT_TRUE(menus.Shown(menus.settings));
    // Settings opened from the carousel leave the state at Settings. Here the override keeps
    // Playmode, while the icon below still changes to the back arrow.
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Playmode);
    EXPECT_TRUE(menus.corner->IsOverrided());
    EXPECT_EQ(menus.cornerIcon->sprite(), menus.backSprite);  // set by the settings' Opened

    // In Playmode the click closes the menus instead of going home, because a chapter lies
    // underneath and not the carousel.
    menus.ClickCorner();

    EXPECT_FALSE(menus.corner->IsOverrided());
    EXPECT_FALSE(menus.Shown(menus.settings));
    EXPECT_FALSE(menus.Shown(menus.mainMenu));
    EXPECT_FALSE(menus.Shown(menus.overlay));
    EXPECT_FALSE(menus.Shown(menus.mainPanel));  // not back on the carousel
}

TEST_F(MainUIRouterTest, ShopWithoutOverrideKeepsTheStateWhileAnEarlierOverrideStands) {
    struct Case {
        const char* name;
        void (*before)(MenuLayer&);
        // The corner's state once the shop has been opened without an override of its own.
        Screen expected;
    };
    const Case cases[] = {
        {"fresh", [](MenuLayer&) {}, Screen::Shop},
        {"over play-mode settings", [](MenuLayer& m) { m.router->OpenSettingsPlaymode(); }, Screen::Playmode},
        // Home again after a play-mode shop: the carousel set Main, and only a click clears the flag.
        {"home after a play-mode shop",
         [](MenuLayer& m) {
             m.router->OpenShopMenu(OpenedShopTab::Crystals, true);
             m.router->OpenHome();
         },
         Screen::Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The click that ends a row may have closed every menu, as it does in Playmode, so each
        // row first returns to the carousel.
        menus.router->OpenHome();
        c.before(menus);
        menus.router->OpenShopMenu(OpenedShopTab::Tickets, false);
        EXPECT_TRUE(menus.Shown(menus.shop));
        EXPECT_EQ(menus.shop->OpenedTab(), OpenedShopTab::Tickets);
        EXPECT_EQ(menus.corner->CurrentScreen(), c.expected);
        // The icon follows the shop even where the state does not: in the last row the corner
        // shows the back arrow while its state is still Main.
        EXPECT_EQ(menus.cornerIcon->sprite(), menus.backSprite);
        menus.ClickCorner();  // clears the flag for the next case
        EXPECT_FALSE(menus.corner->IsOverrided());
    }
}

TEST_F(MainUIRouterTest, ClickInShopLandsOnTheCarouselClosingSettingsAndBookPanel) {
    menus.router->OpenFinishedChapter(6);  // book panel open, bottom strip tall
    menus.settings->Open();
    menus.router->OpenShopMenu(OpenedShopTab::Crystals, false);
    ASSERT_EQ(menus.corner->CurrentScreen(), Screen::Shop);

    // A click in the Shop state has to do all that going home does. Hiding only the shop would
    // leave the settings and the book panel open beneath it and the strip at 480.
    menus.ClickCorner();

    EXPECT_FALSE(menus.Shown(menus.shop));
    EXPECT_FALSE(menus.Shown(menus.settings));
    EXPECT_FALSE(menus.Shown(menus.bookPanel));
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_TRUE(menus.Shown(menus.overlay));
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Main);
    EXPECT_EQ(menus.BottomHeight(), 320);
}

TEST_F(MainUIRouterTest, CornerButtonFollowsTheScreensAndActsOnItsState) {
    menus.router->OpenHome();
    // Carousel: the corner opens the settings, whose Opened moves it on.
    menus.ClickCorner();
    EXPECT_FALSE(menus.Shown(menus.mainPanel));
    EXPECT_TRUE(menus.Shown(menus.settings));
    // The click that opened the settings must end in this state, or the next click would act as on
    // the carousel and not lead back.
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Settings);
    EXPECT_EQ(menus.cornerIcon->sprite(), menus.backSprite);
    // Settings: back to the carousel.
    menus.ClickCorner();
    EXPECT_FALSE(menus.Shown(menus.settings));
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Main);
    // Book: back to the carousel.
    menus.mainPanel->Close();
    // No book is passed: the corner moves to Book because the panel opens, whatever it displays.
    menus.bookPanel->OpenDefault(nullptr);
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Book);
    EXPECT_EQ(menus.cornerIcon->sprite(), menus.homeSprite);
    menus.ClickCorner();
    EXPECT_FALSE(menus.Shown(menus.bookPanel));
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Main);
}

TEST_F(MainUIRouterTest, CornerButtonListensOnlyWhileShownAndOnlyOnce) {
    // Hiding and showing the overlay twice must leave one subscription, or a click would act
    // on two states in a row.
    for (int i = 0; i < 2; ++i) {
        menus.router->CloseAllMenus();
        menus.mainPanel->Open();  // unheard while the overlay is hidden
        menus.bookPanel->OpenDefault(nullptr);
        // Main is left over from the carousel shown before the menus closed. Book here would mean
        // that the hidden button still heard the panel open.
        EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Main);
        menus.router->OpenHome();
    }
    menus.bookPanel->OpenDefault(nullptr);
    // One subscription takes the corner from Book to Main and stops. A second one would then act
    // on Main and open the settings, which the last check would catch.
    menus.ClickCorner();
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Main);
    EXPECT_FALSE(menus.Shown(menus.settings));
}

TEST_F(MainUIRouterTest, ClosingTheBookPanelAnyWayRestoresTheBottomPanel) {
    struct Case {
        const char* name;
        float authoredBasic;  // 0: the default height
        void (*close)(MenuLayer&);
    };
    const Case cases[] = {
        {"corner button", 0, [](MenuLayer& m) { m.ClickCorner(); }},
        {"home menu reset", 0, [](MenuLayer& m) { m.mainMenu->Reset(); }},
        {"book panel itself, authored height", 250, [](MenuLayer& m) { m.bookPanel->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The heights set here stay on the shared layer and no row puts 320 back, so the row with
        // an authored height comes last.
        if (c.authoredBasic > 0) menus.bottomPanel->SetHeights(c.authoredBasic, 480);
        menus.router->OpenFinishedChapter(6);
        ASSERT_TRUE(menus.finishedLayout->activeSelf());
        ASSERT_FALSE(menus.defaultLayout->activeSelf());
        ASSERT_EQ(menus.BottomHeight(), 480);

        // The three rows close the panel by a corner click in the Book state, by the home menu's
        // reset and by the panel's own Close. The strip and its layout must be restored whichever
        // way is taken.
        c.close(menus);

        EXPECT_TRUE(menus.defaultLayout->activeSelf());
        EXPECT_FALSE(menus.finishedLayout->activeSelf());
        EXPECT_EQ(menus.BottomHeight(), c.authoredBasic > 0 ? c.authoredBasic : 320);
        EXPECT_EQ(menus.bottomPanel->node().rect().anchorMin.y, 1);  // anchors kept
    }
}

TEST_F(MainUIRouterTest, FinishedChapterOpensTheBookPanelUnderTheRewardPopup) {
    // Starting with everything closed, as at the end of a chapter, makes OpenFinishedChapter bring
    // up the overlay and the main menu by itself.
    menus.router->CloseAllMenus();
    menus.router->OpenFinishedChapter(6);
    EXPECT_TRUE(menus.Shown(menus.overlay));
    EXPECT_TRUE(menus.Shown(menus.mainMenu));
    EXPECT_TRUE(menus.Shown(menus.bookPanel));
    EXPECT_TRUE(menus.Shown(menus.popups));
    EXPECT_TRUE(menus.chapterFinishPopup->activeSelf());
    EXPECT_FALSE(menus.rewardedPopup->activeSelf());
    EXPECT_EQ(menus.popups->OfferedChapterReward(), 6);
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Book);

    // One popup at a time; closing the menus leaves the popups alone.
    CrystalsDailyData daily;
    menus.router->OpenRewardedPopup(daily);
    EXPECT_TRUE(menus.rewardedPopup->activeSelf());
    EXPECT_FALSE(menus.chapterFinishPopup->activeSelf());
    // The comparison is by address: the popups refer to this very object and hold no copy, so the
    // data must outlive their use of it.
    EXPECT_EQ(menus.popups->RewardedData(), &daily);
    menus.router->CloseAllMenus();
    EXPECT_TRUE(menus.popups->node().activeSelf());
    // Closing the menus hides screens but sets no state, so the corner still holds Book from the
    // panel opened earlier.
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Book);
}

TEST_F(MainUIRouterTest, NavigationButtonsOpenTheirScreensInPlaymode) {
    platform::Node* shopNode = MakeNode("ShopButton");
    auto* shopButton = shopNode->AddComponent<platform::Button>();
    // With no tab set on the component, the shop is expected to open on Crystals.
    shopNode->AddComponent<OpenShopButton>();  // nothing authored
    platform::Node* settingsNode = MakeNode("SettingsButton");
    auto* settingsButton = settingsNode->AddComponent<platform::Button>();
    settingsNode->AddComponent<OpenSettingsButton>();
    menus.router->CloseAllMenus();

    shopButton->Click();
    EXPECT_TRUE(menus.Shown(menus.shop));
    EXPECT_EQ(menus.shop->OpenedTab(), OpenedShopTab::Crystals);
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Playmode);
    menus.ClickCorner();
    EXPECT_FALSE(menus.Shown(menus.shop));
    EXPECT_FALSE(menus.Shown(menus.overlay));

    // The corner click above lowered the override, so this button must raise it again. Without
    // that the settings' opening would leave the state at Settings.
    settingsButton->Click();
    EXPECT_TRUE(menus.Shown(menus.settings));
    EXPECT_EQ(menus.corner->CurrentScreen(), Screen::Playmode);
}

}  // namespace

namespace {

TEST_F(MainUIRouterTest, ClipsPlayOnHomeShopAndBackButNotFromTheCarousel) {
    platform::Node* soundNode = MakeNode("Sound");
    auto* source = soundNode->AddComponent<platform::AudioSource>();
    soundNode->AddComponent<SoundPlayer>();
    menus.router->SetClips(platform::AudioClip::CreateSilent("shop", 5), platform::AudioClip::CreateSilent("home", 5));
    menus.corner->SetBackClip(platform::AudioClip::CreateSilent("back", 5));

    // The counts are running totals, not plays per step. The total stays at 1 when the carousel's
    // corner opens the settings, and rises by just one on the way back, so returning home does not
    // add a second clip. Play-mode settings leave it at 4.
    const struct {
        const char* name;
        void (*act)(MenuLayer&);
        int oneShots;
    } steps[] = {
        {"home", [](MenuLayer& m) { m.router->OpenHome(); }, 1},
        {"carousel corner", [](MenuLayer& m) { m.ClickCorner(); }, 1},  // the settings play their own
        {"settings corner", [](MenuLayer& m) { m.ClickCorner(); }, 2},
        {"shop", [](MenuLayer& m) { m.router->OpenShopMenu(OpenedShopTab::Crystals, false); }, 3},
        {"shop corner", [](MenuLayer& m) { m.ClickCorner(); }, 4},
        {"settings in play mode", [](MenuLayer& m) { m.router->OpenSettingsPlaymode(); }, 4},
    };
    // The order of the steps matters, since each corner click acts on the screen that the step
    // before it opened.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(menus);
        EXPECT_EQ(source->oneShotCount(), step.oneShots);
    }
}

TEST_F(MainUIRouterTest, TheRouterIsTheMenuLayerTheFoldersBelowReachWhileItLives) {
    IMenuLayer* layer = IMenuLayer::Instance();
    ASSERT_EQ(layer, static_cast<IMenuLayer*>(menus.router));

    // A second router destroys itself and leaves the first registered.
    auto* surplus = MakeNode("Second menus")->AddComponent<MainUIRouter>();
    EXPECT_EQ(IMenuLayer::Instance(), layer);
    EXPECT_NE(IMenuLayer::Instance(), static_cast<IMenuLayer*>(surplus));
    // The surplus router goes away during this frame, and its going must not unregister the first
    // one. Its pointer is therefore compared before the step and not used after it.
    Step();
    EXPECT_EQ(IMenuLayer::Instance(), layer);

    menus.router->OpenHome();
    layer->CloseAllMenus();
    EXPECT_FALSE(menus.Shown(menus.mainMenu));
    EXPECT_FALSE(menus.Shown(menus.overlay));

    platform::Destroy(menus.root);
    Step();
    // Clearing the log ties the error checked below to the Instance call that follows, which both
    // returns null and reports it.
    log->Clear();
    EXPECT_EQ(IMenuLayer::Instance(), nullptr);
    EXPECT_TRUE(log->Contains(platform::LogLevel::Error,
                              "[Singleton <IMenuLayer>] An instance is needed in the scene and no exists"));
}

}  // namespace
