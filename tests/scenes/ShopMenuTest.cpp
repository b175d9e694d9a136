/*
 * Tests which tab the shop shows when it is opened through the router, by a currency that runs
 * short or from the counters on the home screen, and when its tabs are clicked. SetUp() builds the
 * menu layer over a wallet and counts the shop's Opened signals. ExpectShown() then compares
 * content, drawing order and pictures of the two tab buttons. It needs lookOfOpen, which each test
 * takes from a tab that was just opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/StoryTestSupport.h"
#include "economy/ShopRequests.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "scenes/MenuLayer.h"
#include "scenes/MenuScreens.h"
#include "ui/ShopTabButton.h"
#include "ui/ShopTabSwitcher.h"

using namespace platform;
using namespace Velmora2::UI;

namespace {

// The menu layer as the game builds it, over a wallet.
class ShopMenuTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        Node* services = MakeNode("Services");
        // The node stays inactive while its components are added, so the wallet already has its
        // recovery timer when both become active.
        services->SetActive(false);
        Timer* timer = services->AddComponent<Timer>();
        services->AddComponent<Wallet>()->SetTicketRecoveryTimer(timer);
        services->SetActive(true);
        menus = MenuLayer::Build(tempDir / "content");
        switcher = menus.shop->TabSwitcher();
        // Fatal, because the tab buttons are fetched through this pointer right after.
        ASSERT_NE(switcher, nullptr);
        crystals = switcher->CrystalTabButton();
        tickets = switcher->TicketsTabButton();
        opened = menus.shop->Opened.Connect([this] { ++openings; });
    }

    // Which tab the shop shows: its content alone is active, its button is drawn last (over the
    // other) in the opened look, the other in the closed look.
    void ExpectShown(ShopTabButton* open, ShopTabButton* closed) const {
        // The two checks differ on purpose. The open content must really be visible, with its
        // parents active too; the closed one must be switched off itself, since a hidden parent
        // would otherwise be enough to pass.
        EXPECT_TRUE(open->TargetContent()->activeInHierarchy());
        EXPECT_FALSE(closed->TargetContent()->activeSelf());
        const Node* tabs = open->node().parent();
        // Guards the access to child 1, which as the last child is drawn on top. A fatal check
        // here ends this helper but not the test that called it.
        ASSERT_EQ(tabs->childCount(), 2);
        EXPECT_EQ(tabs->child(1), &open->node()) << "the open tab is drawn over the other";
        const auto* openImage = open->GetComponent<Image>();
        const auto* closedImage = closed->GetComponent<Image>();
        // Two missing pictures would say nothing about the look, so both must exist before they
        // are compared.
        ASSERT_TRUE(openImage->sprite() && closedImage->sprite());
        EXPECT_NE(openImage->sprite(), closedImage->sprite());
        // Both tabs share one opened picture, so the picture taken from one of them serves for
        // either.
        EXPECT_EQ(openImage->sprite(), lookOfOpen);
    }

    MenuLayer menus;
    ShopTabSwitcher* switcher = nullptr;
    ShopTabButton* crystals = nullptr;
    ShopTabButton* tickets = nullptr;
    std::shared_ptr<Texture> lookOfOpen;
    int openings = 0;
    // Declared last and so destroyed first: the connection is cut before the counter its lambda
    // writes to and the menus are gone.
    ScopedConnection opened;
};

// Each opening names its tab, whatever tab the shop was left on.
TEST_F(ShopMenuTest, EachOpeningShowsTheTabAskedForWhateverWasLeftOpen) {
    menus.router->OpenShopMenu(OpenedShopTab::Crystals, false);
    lookOfOpen = crystals->GetComponent<Image>()->sprite();
    struct Case { OpenedShopTab left, asked; };
    // All four combinations of the tab left open and the tab asked for, including those in which
    // the tab does not change.
    for (const Case c : {Case{OpenedShopTab::Crystals, OpenedShopTab::Tickets},
                         Case{OpenedShopTab::Tickets, OpenedShopTab::Crystals},
                         Case{OpenedShopTab::Tickets, OpenedShopTab::Tickets},
                         Case{OpenedShopTab::Crystals, OpenedShopTab::Crystals}}) {
        SCOPED_TRACE(std::to_string(int(c.left)) + " -> " + std::to_string(int(c.asked)));
        // Leaves the shop on the first tab and closes it, so the next opening starts from that
        // remembered state.
        menus.router->OpenShopMenu(c.left, false);
        menus.ClickCorner();
        ASSERT_FALSE(menus.Shown(menus.shop)) << "the corner button closes the shop";
        menus.router->OpenShopMenu(c.asked, false);
        ASSERT_TRUE(menus.Shown(menus.shop));
        if (c.asked == OpenedShopTab::Tickets)
            ExpectShown(tickets, crystals);
        else
            ExpectShown(crystals, tickets);
    }
}

TEST_F(ShopMenuTest, ATabClickSwitchesTheContentAndRaisesNoOpened) {
    menus.router->OpenShopMenu(OpenedShopTab::Crystals, false);
    lookOfOpen = crystals->GetComponent<Image>()->sprite();
    // Taken after the opening itself, so that any further signal must come from the tab clicks.
    const int before = openings;
    ASSERT_TRUE(tickets->GetComponent<Button>()->Click());
    ExpectShown(tickets, crystals);
    // A second click on the tab that is already open must leave everything as it is.
    ASSERT_TRUE(tickets->GetComponent<Button>()->Click());
    ExpectShown(tickets, crystals);
    ASSERT_TRUE(crystals->GetComponent<Button>()->Click());
    ExpectShown(crystals, tickets);
    EXPECT_EQ(openings, before);
    EXPECT_EQ(menus.corner->CurrentScreen(), MenuLayer::Screen::Shop);
}

// What cannot be paid asks for the shop on its currency's tab.
TEST_F(ShopMenuTest, AShortCurrencyOpensTheShopOnItsTab) {
    // The second argument tells whether the shop stands over a chapter: with false the corner
    // button reports the shop screen, with true, further down, the play mode.
    ShopRequests::Open(ShopRequests::Currency::Tickets, false);
    lookOfOpen = tickets->GetComponent<Image>()->sprite();
    ExpectShown(tickets, crystals);
    EXPECT_EQ(menus.corner->CurrentScreen(), MenuLayer::Screen::Shop);
    menus.ClickCorner();
    ShopRequests::Open(ShopRequests::Currency::Crystals, true);
    ExpectShown(crystals, tickets);
    EXPECT_EQ(menus.corner->CurrentScreen(), MenuLayer::Screen::Playmode);
}

// The counters on home open the shop on their own currency; its back returns to the carousel.
TEST_F(ShopMenuTest, AHomeCounterOpensTheShopOnItsCurrency) {
    Node* row = menus.mainMenu->node().FindChild("WalletView");
    // Fatal, since both counters are looked up through this row.
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->FindChild("Tickets")->GetComponent<Button>()->Click());
    lookOfOpen = tickets->GetComponent<Image>()->sprite();
    ExpectShown(tickets, crystals);
    menus.ClickCorner();
    // The shop must have given way to the carousel before the second counter is clicked.
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    ASSERT_TRUE(row->FindChild("Crystals")->GetComponent<Button>()->Click());
    ExpectShown(crystals, tickets);
}

}  // namespace
