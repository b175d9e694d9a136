/*
 * Checks that state held outside a single run does not survive it: class-wide events, the ads key,
 * rewarded-ad availability and the daily reward value. The first run subscribes a counter to the
 * listed events, changes the values and fires an availability report, then is torn down by leaving
 * its block. The second is set up in the same process and must find empty events and default
 * values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "economy/CrystalsDailyData.h"
#include "economy/CrystalsRewarded.h"
#include "economy/ShopRequests.h"
#include "economy/Wallet.h"
#include "platform/services/FakeAdService.h"
#include "platform/services/Services.h"
#include "platform/store/LocalizationTable.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerPanel.h"
#include "support/EngineFixture.h"
#include "ui/BuyChapterPopup.h"

namespace {

// One whole run (context, engine, store), set up and ended by the test itself.
class WholeRun : public EngineFixture {
public:
    // Construction sets the run up and destruction tears it down, so it lasts exactly as long as
    // its block, even when an ASSERT leaves early.
    WholeRun() { SetUp(); }
    ~WholeRun() override { TearDown(); }
    // gtest's Test leaves this pure virtual; an empty body lets the class be used as a plain local
    // object.
    void TestBody() override {}
};

struct ClassEvent {
    const char* name;
    std::function<void(int& heard)> listen;
    std::function<bool()> empty;
};

// Wraps an event of whatever signature: the generic listener ignores the arguments and adds one to
// the counter. Both closures hold the event by reference, so it must outlive them.
template <class E>
ClassEvent Of(const char* name, E& event) {
    return {name, [&event](int& heard) { event.Add([&heard](auto&&...) { ++heard; }); },
            [&event] { return event.empty(); }};
}

// An event without a row here goes unchecked, so a new class-wide event needs one.
std::vector<ClassEvent> ClassEvents() {
    return {
        Of("Wallet::CrystalsChanged", Wallet::CrystalsChanged),
        Of("Wallet::CrystalPositionedIncoming", Wallet::CrystalPositionedIncoming),
        Of("Wallet::CrystalsNotEnoughSpending", Wallet::CrystalsNotEnoughSpending),
        Of("Wallet::TicketsChanged", Wallet::TicketsChanged),
        Of("Wallet::TicketPositionedIncoming", Wallet::TicketPositionedIncoming),
        Of("Wallet::TicketsNotEnoughSpending", Wallet::TicketsNotEnoughSpending),
        Of("Ads::OnRewardedAvailabilityChanged", Ads::OnRewardedAvailabilityChanged),
        Of("RewardedAds::RewardedShown", RewardedAds::RewardedShown),
        Of("InterstitialAds::InterstitialShown", InterstitialAds::InterstitialShown),
        Of("ShopRequests::Requested", ShopRequests::Requested),
        Of("CrystalsDailyData::RewardedPopupRequested", Velmora2::UI::CrystalsDailyData::RewardedPopupRequested),
        Of("PurchaseButton::ChoiceBought", PurchaseButton::ChoiceBought),
        Of("SkinChangerPanel::OutfitBought", SkinChangerPanel::OutfitBought),
        Of("BuyChapterPopup::ChapterBought", Velmora2::UI::BuyChapterPopup::ChapterBought),
        Of("LocalizationTable::languageChanged", platform::LocalizationTable::languageChanged),
    };
}

// Two runs one after the other in one process, as the tests and a restarted game make them:
// the second starts with none of the first's listeners, settings or reports.
TEST(TwoRuns, TheSecondSeesNoneOfTheFirstsListenersOrValues) {
    // Declared outside both runs, so a listener left over from the first would still count into a
    // live variable.
    int heard = 0;
    {
        WholeRun first;
        for (const ClassEvent& event : ClassEvents()) event.listen(heard);
        ASSERT_TRUE(Ads::SetAppKey("0123456ab"));
        Velmora2::UI::CrystalsRewarded::DailyData().RewardValue = 9;

        platform::Services::UseFakes();
        auto service = std::make_shared<platform::FakeAdService>();
        platform::Services::SetAds(service);
        platform::Services::Attach(*first.engine);
        platform::Node* node = first.MakeNode("Ads");
        // The node stays inactive until its three components are on it, so activation finds the
        // set complete.
        node->SetActive(false);
        node->AddComponent<InterstitialAds>();
        node->AddComponent<RewardedAds>();
        node->AddComponent<Ads>();
        node->SetActive(true);
        first.Step();
        service->FireAvailabilityChanged(true);
        first.Step();
        ASSERT_TRUE(RewardedAds::IsAvailable());
        ASSERT_GT(heard, 0) << "the first run hears its own availability report";
        // Detached while first and its engine still exist.
        platform::Services::Detach(*first.engine);
    }

    WholeRun second;
    heard = 0;
    for (const ClassEvent& event : ClassEvents()) EXPECT_TRUE(event.empty()) << event.name;
    // Raising events backs up the empty() checks: a leftover listener on one of these would lift
    // heard above 0.
    Wallet::CrystalsChanged.Raise(5);
    ShopRequests::Requested.Raise(ShopRequests::Currency::Tickets, false);
    Ads::OnRewardedAvailabilityChanged.Raise();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(Ads::AppKey(), Ads::DefaultAppKey);
    EXPECT_FALSE(RewardedAds::IsAvailable());
    EXPECT_EQ(Velmora2::UI::CrystalsRewarded::DailyData().RewardValue, 2);
}

}  // namespace
