/*
 * Tests the wallet's two balances, crystals and tickets: spending, adding, the events they raise,
 * the ticket recovery countdown and the payout of held video rewards. The fixture turns events
 * into strings in the order they are raised, so comparing the whole list also proves that nothing
 * else was announced. Balances live in the preferences, so tests that need another starting state
 * write the keys before they make the wallet. A second wallet destroys itself while one exists, so
 * loops destroy theirs and step a frame before the next round.
 */
#include <climits>

#include "economy/EarnedVideoReward.h"
#include "economy/WalletFixture.h"
#include "platform/core/Button.h"

using namespace platform;
using namespace std::chrono;
using Strings = std::vector<std::string>;

namespace {

class WalletTest : public WalletFixture {};

TEST_F(WalletTest, AFirstRunAnnouncesTheDefaultsAtTheEndOfTheFirstFrame) {
    Wallet* wallet = MakeWallet();
    // Creating the wallet announces nothing; the starting balances come with the first frame.
    EXPECT_TRUE(events.empty());
    Step();
    EXPECT_EQ(events, (Strings{"crystals 20", "tickets 2/2"}));
    EXPECT_EQ(wallet->Crystals(), 20);
    EXPECT_FALSE(wallet->TicketRecoveryTimer()->IsRunning()) << "2 is not below the cap";
}

TEST_F(WalletTest, SpendingCrystals) {
    Wallet* wallet = MakeWallet();
    Step();
    events.clear();
    EXPECT_FALSE(wallet->TrySpendCrystals(21));
    EXPECT_EQ(events, Strings{"no crystals"}) << "a failed spend raises only the not-enough event";
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Not enough crystals for buying"));
    // A price of 0 is a valid purchase and is announced with the unchanged balance, hence
    // "crystals 20" in the list below.
    EXPECT_TRUE(wallet->TrySpendCrystals(0));
    EXPECT_TRUE(wallet->TrySpendCrystals(20));
    EXPECT_EQ(events, (Strings{"no crystals", "crystals 20", "crystals 0"}));
    EXPECT_EQ(wallet->Crystals(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Crystals_save_key", -1), 0) << "written at once";
}

TEST_F(WalletTest, SpendingTicketsStartsTheRecoveryOnceAndAddingAboveTheCapEndsIt) {
    Wallet* wallet = MakeWallet();
    Step();
    Timer* timer = wallet->TicketRecoveryTimer();
    events.clear();
    // Going from 2 to 1 drops below the cap of 2, which starts the recovery countdown of two
    // hours.
    EXPECT_TRUE(wallet->TrySpendTickets(1));
    EXPECT_EQ(events, Strings{"tickets 1/2"});
    ASSERT_TRUE(timer->IsRunning());
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 7200);
    StepSeconds(60);
    const float left = timer->RemainingSeconds();
    EXPECT_TRUE(wallet->TrySpendTickets(1));
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), left) << "a running countdown is left alone";
    // Both tickets are spent by now, so this fails and raises the not-enough event.
    EXPECT_FALSE(wallet->TrySpendTickets(1));
    EXPECT_EQ(events.back(), "no tickets");

    // Adding is not limited by the cap: 0 + 3 gives 3 of 2. With nothing left to recover, the
    // countdown ends and its record is removed.
    wallet->AddTickets(3);
    EXPECT_EQ(events.back(), "tickets 3/2");
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_FALSE(PlayerPrefs::HasKey("TicketsTimer"));
}

TEST_F(WalletTest, APositionedIncomeRaisesOnlyItsOwnEvent) {
    Wallet* wallet = MakeWallet();
    Step();
    events.clear();
    wallet->AddCrystals(6, Vec3{1, 2, 3});
    wallet->AddTickets(1, Vec3{4, 5, 6});
    // The usual balance events, such as "crystals 26", must be absent although the balance did
    // change.
    EXPECT_EQ(events, (Strings{"crystals+ 6 at 1,2", "tickets+ 1 at 4,5"}));
    EXPECT_EQ(wallet->Crystals(), 26);
}

TEST_F(WalletTest, TicketsRecoveredWhileTheGameWasClosed) {
    struct Case {
        int hoursClosed;
        int ticketsAtClose;
        int ticketsAfter;
        bool countdownRuns;
    };
    // One ticket recovers every two hours. Five hours give two tickets, three give one, and one
    // gives none. Starting from 1, five hours would lead to 3, but recovery stops at the cap of 2.
    // The countdown goes on only while the balance is below the cap.
    for (const Case& c : {Case{5, 0, 2, false}, Case{3, 0, 1, true}, Case{5, 1, 2, false}, Case{1, 0, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.hoursClosed) + " h at " + std::to_string(c.ticketsAtClose));
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("Tickets_save_key", c.ticketsAtClose);
        StoreTicketTimer(hours(c.hoursClosed));
        Wallet* wallet = MakeWallet("Wallet " + std::to_string(c.hoursClosed) + std::to_string(c.ticketsAtClose));
        Step();
        EXPECT_EQ(wallet->TicketsForTools(), c.ticketsAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("Tickets_save_key", -1), c.ticketsAfter);
        Timer* timer = wallet->TicketRecoveryTimer();
        Step();  // a countdown that completed on resuming and was not restarted stops a frame later
        EXPECT_EQ(timer->IsRunning(), c.countdownRuns);
        EXPECT_EQ(PlayerPrefs::HasKey("TicketsTimer"), c.countdownRuns);
        if (c.countdownRuns && c.ticketsAfter > c.ticketsAtClose) {
            // In the case of three hours from 0, the third hour is not credited to the next
            // ticket.
            EXPECT_NEAR(timer->RemainingSeconds(), 7200, 0.1f) << "a fresh full period from the recovery";
        }
        // The next round's wallet would otherwise meet this one and destroy itself; the frame
        // completes the destruction.
        Destroy(&wallet->node());
        Step();
    }
}

TEST_F(WalletTest, TheRecoveryCountdownAddsATicketAndStartsTheNextPeriod) {
    PlayerPrefs::SetInt("Tickets_save_key", 0);
    Wallet* wallet = MakeWallet();
    Step();
    Timer* timer = wallet->TicketRecoveryTimer();
    ASSERT_TRUE(timer->IsRunning());
    // Two hours of frames at 60 a second, plus two to be sure the end is passed. The next period
    // has then barely begun, which is why more than 7190 seconds must be left.
    Step(static_cast<int>(7200 * 60) + 2);
    EXPECT_EQ(wallet->TicketsForTools(), 1);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_GT(timer->RemainingSeconds(), 7190);
}

TEST_F(WalletTest, BalancesNeverGoBelowZeroNorOverflow) {
    // A negative stored balance is read as 0 and logged as one error.
    PlayerPrefs::SetInt("Crystals_save_key", -40);
    Wallet* wallet = MakeWallet();
    EXPECT_EQ(wallet->Crystals(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    Step();
    wallet->AddCrystals(INT_MAX);
    // The overload with a position has to stop at INT_MAX as well; the balance is already there
    // from the line before.
    wallet->AddCrystals(INT_MAX, Vec3{});
    EXPECT_EQ(wallet->Crystals(), INT_MAX);
    wallet->AddCrystals(-5);
    EXPECT_EQ(wallet->Crystals(), INT_MAX - 5);
    // INT_MAX - 5 plus INT_MIN is -6, which is raised to 0. A negative amount passed to
    // AddCrystals is allowed and subtracts, unlike a negative price.
    wallet->AddCrystals(INT_MIN);
    EXPECT_EQ(wallet->Crystals(), 0);
    EXPECT_FALSE(wallet->TrySpendCrystals(-10)) << "a negative price would pay the player";
    EXPECT_FALSE(wallet->TrySpendTickets(-10));
    EXPECT_EQ(wallet->Crystals(), 0);
    EXPECT_EQ(wallet->TicketsForTools(), 2);
}

TEST_F(WalletTest, BothCurrenciesRefuseANegativeOrUncoveredPriceAlikeAndGrantNothing) {
    Wallet* wallet = MakeWallet();
    Step();
    struct Case {
        const char* currency;
        // A pointer to the spend method lets both currencies go through exactly the same checks.
        bool (Wallet::*spend)(int, const std::function<void()>&);
        int balance;
        const char* shortEvent;
    };
    for (const Case& c : {Case{"crystals", &Wallet::TrySpendCrystals, 20, "no crystals"},
                          Case{"tickets", &Wallet::TrySpendTickets, 2, "no tickets"}}) {
        SCOPED_TRACE(c.currency);
        events.clear();
        bool granted = false;
        const auto grant = [&] { granted = true; };
        // A negative price is a caller's mistake: it is logged as an error and raises no event,
        // whereas a price one above the balance is an ordinary shortage with an info line and an
        // event.
        EXPECT_FALSE((wallet->*c.spend)(-1, grant));
        EXPECT_TRUE(events.empty()) << "a refused price announces nothing";
        EXPECT_TRUE(log->Contains(LogLevel::Error, std::string("Wallet: a price of -1 ") + c.currency + " is refused"));
        EXPECT_FALSE((wallet->*c.spend)(c.balance + 1, grant));
        EXPECT_EQ(events, Strings{c.shortEvent});
        EXPECT_TRUE(log->Contains(LogLevel::Info, std::string("Not enough ") + c.currency + " for buying"));
        EXPECT_FALSE(granted);
    }
    EXPECT_EQ(wallet->Crystals(), 20);
    EXPECT_EQ(wallet->TicketsForTools(), 2);
}

TEST_F(WalletTest, APurchaseGrantRunsBetweenThePaymentAndItsAnnouncement) {
    Wallet* wallet = MakeWallet();
    Step();
    events.clear();
    int granted = 0;
    // The callback runs after the balance is written and before the event is raised, so whoever
    // hears the event finds the goods already granted.
    EXPECT_TRUE(wallet->TrySpendTickets(1, [&] {
        ++granted;
        EXPECT_EQ(PlayerPrefs::GetInt("Tickets_save_key", -1), 1) << "already paid";
        EXPECT_TRUE(events.empty()) << "nothing announced yet";
        PlayerPrefs::SetInt("granted", 1);
    }));
    // 100 is more than the 20 crystals held, so the callback must not run and the count stays at
    // 1.
    EXPECT_FALSE(wallet->TrySpendCrystals(100, [&] { ++granted; }));
    EXPECT_EQ(granted, 1);
    // The recovery timer's own flush commits the payment and the grant in one go.
    EXPECT_EQ(prefs->GetInt("granted", 0), 1);
}

// Crystals a watched video earned in a run that ended before Collect: the next wallet pays
// them once, with its first announcement; a damaged amount pays nothing and is dropped.
TEST_F(WalletTest, TheNextWalletPaysWhatAWatchedVideoEarnedAndWasNotCollected) {
    struct Case {
        const char* name;
        int doubled, daily;  // held amounts; 0: none stored
        int crystals;
    };
    // A new wallet starts from 20: 20 + 12 is 32, and with both offers 36. The -7 is dropped
    // without spoiling the valid 4, giving 24, and INT_MAX stays at the top instead of
    // overflowing.
    for (const Case& c : {Case{"nothing held", 0, 0, 20}, Case{"a doubled chapter reward", 12, 0, 32},
                          Case{"both offers", 12, 4, 36}, Case{"damaged", -7, 4, 24},
                          Case{"at the top", INT_MAX, 4, INT_MAX}}) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        if (c.doubled) PlayerPrefs::SetInt(EarnedVideoReward::KeyOf("rew_x2"), c.doubled);
        if (c.daily) PlayerPrefs::SetInt(EarnedVideoReward::KeyOf("rew_crystall"), c.daily);
        events.clear();
        Wallet* wallet = MakeWallet();
        Step();
        EXPECT_EQ(wallet->Crystals(), c.crystals);
        // The first announcement already includes the payout, so the balance is not first shown as
        // 20.
        EXPECT_EQ(events.front(), "crystals " + std::to_string(c.crystals));
        // The fallback of 20 covers the round with nothing held, where no balance may have been
        // stored.
        EXPECT_EQ(prefs->GetInt("Crystals_save_key", 20), c.crystals) << "committed with the first frame";
        for (const EarnedVideoReward::Offer& offer : EarnedVideoReward::Offers)
            EXPECT_FALSE(prefs->HasKey(offer.key->For())) << "paid once";
        Destroy(&wallet->node());
        Step();
    }
}

// Held under a key Take never reads, the crystals would be lost: an offer the game has no key
// for stores nothing and says so.
TEST_F(WalletTest, AVideoOfferWithoutAStoredKeyHoldsNothing) {
    PlayerPrefs::DeleteAll();
    EarnedVideoReward::Hold("rew_unknown", 9);
    EXPECT_FALSE(prefs->HasKey("EarnedVideoRewardKey_rew_unknown"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Wallet: no stored key for the video offer \"rew_unknown\""));
    // A known offer shows the key format that the check for the unknown one relies on.
    EarnedVideoReward::Hold("rew_x2", 9);
    EXPECT_EQ(prefs->GetInt("EarnedVideoRewardKey_rew_x2", 0), 9);
}

TEST_F(WalletTest, ASecondWalletDestroysItselfAndTheFirstKeepsItsState) {
    Wallet* first = MakeWallet("First");
    Step();
    first->AddCrystals(5);
    // Held before the frame that frees it: a raw pointer read afterwards would be freed memory.
    const Ref<Wallet> second(MakeWallet("Second"));
    Step();
    EXPECT_EQ(Wallet::Instance(), first);
    EXPECT_FALSE(second.Exists());
    EXPECT_EQ(first->Crystals(), 25);
    // The 5 added to the first wallet are still stored: the second did not write a starting
    // balance over them before it went.
    EXPECT_EQ(PlayerPrefs::GetInt("Crystals_save_key", -1), 25);
}

}  // namespace
