/*
 * Plays the wardrobe as a player would, tapping tabs, tiles and the buy button, and checks the
 * skins worn, the balance, the stored outfit and the messages sent out. Open assembles the wallet,
 * the heroine's skin changer and the shop screen, and each test calls it first with its starting
 * crystals. A tap on a tile reaches the shop, which has the changer try the skin on and shows the
 * buy button when there is a price. A purchase then goes through the wallet or, when crystals are
 * short, ends in a toast and a shop request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customization/SavedSkins.h"
#include "customization/SkinChanger.h"
#include "economy/ShopRequests.h"
#include "foundation/Toasts.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/core/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stage/OutfitFixture.h"
#include "ui/SkinShop.h"

using namespace Velmora2::Castomization;
using Velmora2::UI::PurchuaseSkinButton;
using platform::Node;
using platform::PlayerPrefs;

namespace {

// The wardrobe's shop over the test catalogue: tabs and panels for hair, dress and hat, a
// wallet holding `crystals`, and every shop request recorded.
class WardrobeScreenTest : public OutfitFixture {
protected:
    // Must run before Tap, Buy or BuyShown, as the pointers they use are null until then. Wallet
    // and screen are each built on an inactive node and switched on once wired, so their
    // components do not wake half set up.
    void Open(int crystals) {
        // Stored before the wallet wakes, because the wallet takes its opening balance from the
        // saved preferences.
        PlayerPrefs::SetInt("Crystals_save_key", crystals);
        Node* walletNode = MakeNode("Wallet");
        walletNode->SetActive(false);
        Timer* timer = walletNode->AddComponent<Timer>();
        wallet = walletNode->AddComponent<Wallet>();
        wallet->SetTicketRecoveryTimer(timer);
        walletNode->SetActive(true);
        // Toasts and shop requests are flattened to strings so a test can compare whole lists: key
        // and number for a toast, currency plus " over" when the flag is set for a request.
        toastConnection = Toasts::Shown.Connect([this](const std::string& key, int n) { toasts.push_back(key + " " + std::to_string(n)); });
        shopRequests = ShopRequests::Requested.Connect([this](ShopRequests::Currency c, bool over) {
            requests.push_back(std::string(c == ShopRequests::Currency::Crystals ? "crystals" : "tickets") +
                               (over ? " over" : ""));
        });

        Node* heroine = MakeNode("Velmora");
        changer = heroine->AddComponent<SkinChanger>(base, AddSkeleton(*heroine), Preset("Red"));
        Node* screen = MakeNode("WardrobeCanvas");
        screen->SetActive(false);
        Node* buyNode = screen->CreateChild("Buy");
        buyNode->AddComponent<platform::Button>();
        price = buyNode->CreateChild("Price")->AddComponent<platform::Text>();
        buy = buyNode->AddComponent<PurchuaseSkinButton>();
        buy->Wire(nullptr, price);
        // Starts hidden; from here on the shop decides when it appears, which BuyShown reads.
        buyNode->SetActive(false);
        std::vector<TabButton*> tabs;
        std::vector<SkinPanel*> panels;
        // This order fixes the indices the tests use, 0 for hair, 1 for dress and 2 for hat, and
        // must match the category list given to the shop below.
        for (const char* key : {"hair", "dress", "hat"}) {
            Node* tabNode = screen->CreateChild(std::string("Tab_") + key);
            auto* tab = tabNode->AddComponent<TabButton>();
            tab->Wire(tabNode->AddComponent<platform::Button>(), tabNode->AddComponent<platform::Image>(), nullptr,
                      nullptr);
            tabs.push_back(tab);
            Node* panelNode = screen->CreateChild(std::string("Panel_") + key);
            auto* panel = panelNode->AddComponent<SkinPanel>();
            // The panel receives a function that makes one tile, so it can create as many as its
            // category needs. Each tile has its own Button, which Tap clicks.
            panel->Wire(
                [](Node& container) {
                    Node* tile = container.CreateChild("Tile");
                    tile->AddComponent<platform::Button>();
                    auto* presenter = tile->AddComponent<SkinPresenter>();
                    presenter->Wire(tile->AddComponent<platform::Image>(),
                                    tile->CreateChild("Name")->AddComponent<platform::Text>());
                    return presenter;
                },
                panelNode);
            panels.push_back(panel);
        }
        shop = screen->AddComponent<SkinShop>();
        shop->Wire({"hair", "dress", "hat"}, base, changer, panels, buy);
        switcher = screen->AddComponent<PanelSwitcher>();
        switcher->Wire(tabs, panels);
        screen->SetActive(true);
        // The local vectors hide the members of the same name, hence the explicit this.
        this->tabs = tabs;
        this->panels = panels;
        Step();
    }
    // Taps the tile of the named skin.
    void Tap(const char* name) {
        for (SkinPresenter* tile : shop->Presenters())
            if (tile->Data()->Name() == name) {
                tile->GetComponent<platform::Button>()->Click();
                return;
            }
        ADD_FAILURE() << "no tile for " << name;
    }
    bool BuyShown() const { return buy->node().activeSelf(); }
    // Clicks the button component directly, whether or not it is shown, which lets a test press it
    // after it has been hidden.
    void Buy() { buy->GetComponent<platform::Button>()->Click(); }
    // Loads through a fresh SavedSkins, so the result is what was really stored and not what the
    // changer holds in memory. A failed load gives a marker entry, which cannot be mistaken for an
    // empty outfit.
    std::vector<std::string> StoredNames() const {
        SavedSkins stored(*base);
        if (!stored.TryLoad()) return {"<nothing stored>"};
        std::vector<std::string> out;
        for (const SkinData* skin : stored.Data()) out.push_back(skin->Name());
        return out;
    }

    Wallet* wallet = nullptr;
    SkinChanger* changer = nullptr;
    PurchuaseSkinButton* buy = nullptr;
    platform::Text* price = nullptr;
    SkinShop* shop = nullptr;
    PanelSwitcher* switcher = nullptr;
    std::vector<TabButton*> tabs;
    std::vector<SkinPanel*> panels;
    // Both connections capture this, so they are kept as members and end with the fixture instead
    // of outliving it.
    platform::ScopedConnection shopRequests;
    std::vector<std::string> requests;
    std::vector<std::string> toasts;
    platform::ScopedConnection toastConnection;
};

TEST_F(WardrobeScreenTest, TilesByCategoryAndTabsShowOnePanelAtATime) {
    Open(0);
    std::vector<std::string> names;
    for (SkinPresenter* tile : shop->Presenters()) names.push_back(tile->Data()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"hair/long", "hair/short", "dress/blue", "dress/red", "hat/straw",
                                               "hat/beret"}));
    EXPECT_TRUE(panels[0]->node().activeSelf());
    EXPECT_FALSE(panels[1]->node().activeSelf());
    EXPECT_FLOAT_EQ(tabs[0]->node().localScale.x, 1.4f);
    tabs[2]->GetComponent<platform::Button>()->Click();
    EXPECT_FALSE(panels[0]->node().activeSelf());
    EXPECT_TRUE(panels[2]->node().activeSelf());
    EXPECT_FLOAT_EQ(tabs[0]->node().localScale.x, 1);
    EXPECT_FLOAT_EQ(tabs[2]->node().localScale.x, 1.4f);
    // A tap on the tab already open must leave its panel showing, not toggle it off.
    tabs[2]->GetComponent<platform::Button>()->Click();
    EXPECT_TRUE(panels[2]->node().activeSelf());
}

TEST_F(WardrobeScreenTest, TryingOnShowsThePriceOfAPricedSkinOnly) {
    Open(0);
    EXPECT_FALSE(BuyShown());
    Tap("hair/short");
    EXPECT_EQ(*changer->SelectedSkins().Find("hair"), "hair/short");
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(price->text(), "30");
    // Trying on a free skin has to take the buy button away again, or it would still offer the
    // skin tapped before.
    Tap("hair/long");
    EXPECT_FALSE(BuyShown());
}

TEST_F(WardrobeScreenTest, ExactlyEnoughCrystalsBuyTheSkinForGoodAndClosingWearsIt) {
    // The boundary case: 30 crystals against a price of 30 is enough and leaves 0.
    Open(30);
    Tap("hair/short");
    Buy();
    EXPECT_EQ(wallet->Crystals(), 0);
    // Buying sets the skin's price to 0, and that is why a later tap treats it as free.
    EXPECT_EQ(Skin("hair/short").Price(), 0);
    EXPECT_FALSE(BuyShown());
    EXPECT_TRUE(log->Contains(platform::LogLevel::Info, "BuySkin hair/short"));
    // Going to another skin and back shows that the purchase belongs to the skin itself and not
    // just to the current selection.
    Tap("hair/long");
    Tap("hair/short");
    EXPECT_FALSE(BuyShown()) << "bought: free from now on";
    Buy();  // no skin tapped since: nothing happens
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(toasts.empty());

    changer->SaveSkins();
    // The body is stored with the outfit although it has no tab here; the dress is the one worn
    // from the start.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"body", "hair/short", "dress/blue"}));
}

TEST_F(WardrobeScreenTest, OneCrystalShortRefusesAndOpensTheShopOnItsCrystalsTab) {
    // One below the price of 30, so the purchase is refused and the toast carries the missing
    // amount, 30 - 29 = 1.
    Open(29);
    Tap("hair/short");
    Buy();
    EXPECT_EQ(requests, std::vector<std::string>{"crystals over"});
    EXPECT_EQ(toasts, std::vector<std::string>{"SCN_TOAST_NEED_CRYSTAL 1"}) << "the player is told why";
    EXPECT_EQ(wallet->Crystals(), 29);
    EXPECT_EQ(Skin("hair/short").Price(), 30);
    EXPECT_TRUE(BuyShown());
    // The refused skin stays selected, so the player can add crystals and press buy again without
    // tapping the tile anew.
    EXPECT_EQ(shop->CurrentSkin(), &Skin("hair/short"));
    // Leaving without paying: the skin worn on entry is saved.
    changer->SaveSkins();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"body", "hair/long", "dress/blue"}));
}

}  // namespace
