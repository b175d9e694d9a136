/*
 * Checks how the wallet's counters follow its balance, both when a change jumps straight to the
 * new number and when an income flies in as pieces. The fixture wakes a wallet with its timer, and
 * Make builds a counter with a label and a piece prefab for either view. Tests then change the
 * wallet and read the label and the number of pieces under the counter. An income given without a
 * position updates the label at once; one with a position spawns pieces, and the label rises as
 * they land.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/StoryTestSupport.h"
#include "economy/CrystalMoving.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/ui/Text.h"
#include "ui/CrystalsWalletView.h"
#include "ui/TicketsWalletView.h"

using namespace platform;
using namespace Velmora2::UI;

namespace {

// A wallet and, on demand, counters wired as the menus wire them, with pieces that only fly.
class WalletViewsTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        Node* services = MakeNode("Services");
        services->SetActive(false);
        Timer* timer = services->AddComponent<Timer>();
        wallet = services->AddComponent<Wallet>();
        wallet->SetTicketRecoveryTimer(timer);
        services->SetActive(true);
        Step();
    }

    // The prefab is a function that fits out the node it is handed; these pieces get the moving
    // component and nothing to draw.
    static Prefab Piece() {
        return [](Node& piece) { piece.AddComponent<CrystalMoving>(); };
    }
    struct Counter {
        Node* node;
        Text* label;
    };
    template <class View>
    Counter Make(const char* name) {
        Node* node = MakeNode(name);
        // Kept inactive until Wire has run, because the counter writes its balance on waking and
        // needs its label by then.
        node->SetActive(false);
        Text* label = node->CreateChild("Count")->AddComponent<Text>();
        // The two views' Wire calls take different numbers of arguments. The branch must be chosen
        // at compile time, since an ordinary if would have to compile both calls for each view.
        if constexpr (std::is_same_v<View, CrystalsWalletView>)
            node->AddComponent<View>()->Wire(Piece(), label, nullptr);
        else
            node->AddComponent<View>()->Wire(Piece(), label);
        node->SetActive(true);
        return {node, label};
    }
    int Pieces(const Counter& c) const {
        // Passing true counts pieces under a closed counter as well.
        return static_cast<int>(c.node->GetComponentsInChildren<CrystalMoving>(true).size());
    }

    Wallet* wallet = nullptr;
};

TEST_F(WalletViewsTest, AnIncomeSplitsIntoPiecesThatAddUpToIt) {
    struct Case { int income; std::vector<int> pieces; };
    // Fifteen equal pieces and a sixteenth with the remainder.
    const auto fifteen = [](int step, int last) {
        std::vector<int> v(15, step);
        v.push_back(last);
        return v;
    };
    // Up to 31 each piece is worth one. From 32 on, income / 15 goes into each of fifteen pieces
    // and the remainder into one more: 44 gives fifteen 2s and a 14, 100 gives fifteen 6s and a
    // 10. 45 divides evenly, so there is no sixteenth piece. Zero and negative incomes give no
    // pieces.
    for (const Case& c : {Case{0, {}}, Case{-4, {}}, Case{2, {1, 1}}, Case{31, std::vector<int>(31, 1)},
                          Case{32, fifteen(2, 2)}, Case{44, fifteen(2, 14)}, Case{100, fifteen(6, 10)},
                          Case{45, std::vector<int>(15, 3)}}) {
        SCOPED_TRACE(c.income);
        EXPECT_EQ(CrystalsWalletView::SplitIncome(c.income), c.pieces);
    }
}

TEST_F(WalletViewsTest, TheCountersShowTheBalancesAndFollowTheWallet) {
    Counter crystals = Make<CrystalsWalletView>("Crystals");
    Counter tickets = Make<TicketsWalletView>("Tickets");
    EXPECT_EQ(crystals.label->text(), "20") << "the balance is there as the counter wakes";
    EXPECT_EQ(tickets.label->text(), "2/2");
    wallet->AddCrystals(500);
    EXPECT_EQ(crystals.label->text(), "520");
    ASSERT_TRUE(wallet->TrySpendTickets(1));
    EXPECT_EQ(tickets.label->text(), "1/2");
    // One ticket is left after the spending, so two more make 3, above the cap of 2.
    wallet->AddTickets(2);
    EXPECT_EQ(tickets.label->text(), "3") << "above the cap the bare number";
    EXPECT_EQ(Pieces(crystals) + Pieces(tickets), 0) << "an income without a place jumps";

    // A counter that slept through a change shows it on waking.
    crystals.node->SetActive(false);
    // The sleeping counter keeps its old 520; only waking it brings the label to 500.
    ASSERT_TRUE(wallet->TrySpendCrystals(20));
    EXPECT_EQ(crystals.label->text(), "520");
    crystals.node->SetActive(true);
    EXPECT_EQ(crystals.label->text(), "500");
}

// An income with a place flies in as pieces; the counter counts each landing and ends at the
// wallet's balance. Closed in flight, every piece is counted in at once.
TEST_F(WalletViewsTest, AnIncomeWithAPlaceIsCountedInPieceByPiece) {
    struct Case { const char* what; int income; int pieces; bool closeInFlight; };
    for (const Case& c : {Case{"six crystals", 6, 6, false}, Case{"44 crystals", 44, 16, false},
                          Case{"closed in flight", 44, 16, true}}) {
        SCOPED_TRACE(c.what);
        Counter crystals = Make<CrystalsWalletView>("Crystals");
        // The wallet lives through all three rounds, starting at 20, 26 and 70, so each round
        // measures from its own start.
        const int before = wallet->Crystals();
        int announced = 0;
        // Listens for the signal of a plain change; an income with a position must not raise it,
        // or the label would jump ahead of its pieces.
        ScopedConnection jump = Wallet::CrystalsChanged.Connect([&](int) { ++announced; });
        wallet->AddCrystals(c.income, Vec3{100, 200, 0});
        EXPECT_EQ(Pieces(crystals), c.pieces);
        EXPECT_EQ(crystals.label->text(), std::to_string(before)) << "nothing has landed yet";
        if (c.closeInFlight) {
            crystals.node->SetActive(false);
        } else {
            std::vector<int> shown{before};
            // At most two seconds of frames, so pieces that never land fail the checks below
            // instead of hanging the test.
            for (int i = 0; i < 120 && Pieces(crystals) > 0; ++i) {
                StepSeconds(1.0 / 60);
                const int now = std::stoi(crystals.label->text());
                if (shown.back() != now) shown.push_back(now);
            }
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "it only counts up";
            // The list begins with the old balance, so more than two entries mean at least two
            // separate rises.
            EXPECT_GT(shown.size(), 2u) << "the count rises over several frames, not at once";
        }
        Step();
        EXPECT_EQ(Pieces(crystals), 0);
        EXPECT_EQ(std::stoi(crystals.label->text()), before + c.income);
        EXPECT_EQ(wallet->Crystals(), before + c.income);
        EXPECT_EQ(announced, 0) << "a fly-in is not a jump";
        // Removes this round's counter and steps a frame, so that the next round's income meets
        // only its own counter.
        Destroy(crystals.node);
        Step();
    }
}

TEST_F(WalletViewsTest, TicketsFlyInUnderTheCapOfTwo) {
    Counter tickets = Make<TicketsWalletView>("Tickets");
    // Emptying the wallet first leaves room under the cap, so the label keeps its "of two" form
    // throughout.
    ASSERT_TRUE(wallet->TrySpendTickets(2));
    wallet->AddTickets(1, Vec3{300, 300, 0});
    EXPECT_EQ(Pieces(tickets), 1);
    EXPECT_EQ(tickets.label->text(), "0/2");
    // Two seconds is the same span the crystal test allows for its flights.
    StepSeconds(2);
    Step();
    EXPECT_EQ(Pieces(tickets), 0);
    EXPECT_EQ(tickets.label->text(), "1/2");
}

}  // namespace
