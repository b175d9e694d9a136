/*
 * Clicks through one choice with a free, a crystal and an advertisement answer, and checks what
 * each costs and where the story goes. The wallet is built into the test's scene, a fake ad
 * service reports rewards on demand, and listeners record toasts and shop requests as strings.
 * Each test builds the stage first, since that puts the three buttons on screen, and then sets the
 * balance or the ads and clicks. Destroying the stage and building it again, with wallet and
 * progress kept, stands for leaving the chapter and coming back.
 */
#include <memory>

#include "scenes/ChapterStage.h"
#include "scenes/PersistentLayer.h"
#include "ads/Ads.h"
#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "economy/ShopRequests.h"
#include "foundation/Toasts.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/services/FakeAdService.h"
#include "story/AdButton.h"
#include "story/PurchaseButton.h"

using namespace platform;
using RewardButtons = ConstantKeys::RewardButtons;

namespace {

// A choice of a free, a crystal and an advertisement answer, each leading to its own part,
// then an ending part.
constexpr const char* kPaidChoice = R"({
  "StoryPart": {
    "Ask": {"_variable": true, "_units": [{"type": "VariantUnit", "name": "Q",
        "LocalizationKeys": ["yes", "no", "maybe"], "Phrases": ["y", "n", "m"], "_bgMoveData": {"_fixed": true},
        "_rewardButtonsTypes": ["Free", "Purchase", "AD"], "_price": [0, 12, 0],
        "_firebaseAnalyticsKeys": ["", "paid_no", ""],
        "_nextParts": ["A", "B", "C"], "_lastUnitInPart": true}]},
    "A": {"_units": [{"LocalizationKeys": ["one"], "Phrases": ["1"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "B": {"_units": [{"LocalizationKeys": ["two"], "Phrases": ["2"], "_bgMoveData": {"_fixed": true}},
                     {"LocalizationKeys": ["three"], "Phrases": ["3"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "C": {"_units": [{"LocalizationKeys": ["four"], "Phrases": ["4"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "End": {"_units": [{"LocalizationKeys": ["six"], "Phrases": ["6"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
  }})";

class PaidChoicesTest : public ChapterFixture {
protected:
    // The fake is installed before Attach and before the economy is built, so neither starts with
    // another ad service. TearDown detaches while the engine still exists.
    void SetUp() override {
        ChapterFixture::SetUp();
        ads = std::make_shared<FakeAdService>();
        Services::SetAds(ads);
        Services::Attach(*engine);
        toastConnection = Toasts::Shown.Connect([this](const std::string& key, int n) { toasts.push_back(key + " " + std::to_string(n)); });
        shopConnection = ShopRequests::Requested.Connect([this](ShopRequests::Currency c, bool over) {
            shopRequests.push_back(std::string(c == ShopRequests::Currency::Crystals ? "crystals" : "tickets") +
                                   (over ? " over" : ""));
        });
        wallet = PersistentLayer::BuildEconomy(*scene);
        content = Load(kPaidChoice);
        ASSERT_TRUE(content);
    }
    void TearDown() override {
        Services::Detach(*engine);
        ChapterFixture::TearDown();
    }
    // Can be called again after DestroyStage. The choice comes first in the list, and the wait for
    // three buttons means a caller can click as soon as this returns.
    void Build() {
        std::vector<const StoryPart*> parts;
        for (const char* name : {"Ask", "A", "B", "C", "End"}) parts.push_back(content->FindPart(name));
        BuildStage(parts);
        for (RewardButtons kind : {RewardButtons::Purchase, RewardButtons::AD, RewardButtons::SkinChanger}) {
            // Copies the kind into the lambda, because the template may run after the loop
            // variable is gone.
            Prefab plain = [kind](Node& node) { VariantViewer::BuildPlainButtonOf(node, kind); };
            if (kind == RewardButtons::Purchase) variants->SetPurchaseButtonTemplate(plain);
            if (kind == RewardButtons::AD) variants->SetAdButtonTemplate(plain);
            if (kind == RewardButtons::SkinChanger) variants->SetSkinChangerButtonTemplate(plain);
        }
        StepUntil([&] { return Buttons().size() == 3; });
        Step();
    }
    // Null both when there is no such answer and when its button is of another type, so one call
    // checks the kind as well.
    template <class T>
    T* Choice(int index) {
        auto buttons = Buttons();
        return index < int(buttons.size()) ? dynamic_cast<T*>(buttons[index]) : nullptr;
    }
    void SetCrystals(int crystals) { wallet->AddCrystals(crystals - wallet->Crystals()); }

    std::shared_ptr<FakeAdService> ads;
    std::shared_ptr<const StoryContent> content;
    Wallet* wallet = nullptr;
    std::vector<std::string> shopRequests;
    platform::ScopedConnection shopConnection;
    std::vector<std::string> toasts;
    platform::ScopedConnection toastConnection;
};

TEST_F(PaidChoicesTest, EachKindGetsItsOwnButtonAndThePriceIsShown) {
    Build();
    ASSERT_EQ(Buttons().size(), 3u);
    EXPECT_NE(Choice<VariantButton>(0), nullptr);
    // A PurchaseButton is a VariantButton too, so the check above would accept one; this line
    // shows that the free answer is not for sale.
    EXPECT_EQ(dynamic_cast<PurchaseButton*>(Buttons()[0]), nullptr);
    ASSERT_NE(Choice<PurchaseButton>(1), nullptr);
    EXPECT_EQ(Choice<PurchaseButton>(1)->Price(), 12);
    Text* price = Choice<PurchaseButton>(1)->node().FindChild("Price")->GetComponent<Text>();
    EXPECT_EQ(price->text(), "12");
    EXPECT_NE(Choice<AdButton>(2), nullptr);
    EXPECT_FALSE(log->ContainsSubstring("no template"));
}

TEST_F(PaidChoicesTest, APremiumChoiceWithTheExactBalanceLeavesZero) {
    Build();
    SetCrystals(12);
    ASSERT_TRUE(Choice<PurchaseButton>(1)->Button->Click());
    EXPECT_EQ(wallet->Crystals(), 0);
    EXPECT_TRUE(shopRequests.empty());
    PlayUntil([&] { return Shown() == "Two"; });
}

// With 11 crystals against a price of 12 nothing is taken. The toast carries the missing 1, and
// "over" records that the flag of the shop request was true.
TEST_F(PaidChoicesTest, OneCrystalLessOpensTheShopAndTheChoiceWaits) {
    Build();
    SetCrystals(11);
    ASSERT_TRUE(Choice<PurchaseButton>(1)->Button->Click());
    EXPECT_EQ(wallet->Crystals(), 11);
    EXPECT_EQ(shopRequests, std::vector<std::string>{"crystals over"});
    EXPECT_EQ(toasts, std::vector<std::string>{"SCN_TOAST_NEED_CRYSTAL 1"}) << "the player is told why";
    EXPECT_EQ(analytics->events.size(), 1u) << "the choice's analytics still go out";
    Step(30);
    EXPECT_EQ(Buttons().size(), 3u);
    EXPECT_TRUE(teller->VariantsShowed());
}

// With no video to offer, the answer leads straight to part C, whose phrase is "Four"; the empty
// list shows that no video was asked for.
TEST_F(PaidChoicesTest, AnAdChoiceWithoutAVideoIsTakenAtOnce) {
    Build();
    ads->rewardedAvailable = false;
    ASSERT_TRUE(Choice<AdButton>(2)->Button->Click());
    EXPECT_TRUE(ads->rewardedShown.empty());
    PlayUntil([&] { return Shown() == "Four"; });
}

TEST_F(PaidChoicesTest, AnAdChoicePlaysTheVideoAndBranchesAfterItsReward) {
    Build();
    ads->rewardedAvailable = true;
    ASSERT_TRUE(Choice<AdButton>(2)->Button->Click());
    EXPECT_EQ(ads->rewardedShown, std::vector<std::string>{"a_rew_choose"});
    Step(10);
    EXPECT_EQ(Buttons().size(), 3u) << "nothing is chosen before the video paid";
    ads->FireRewarded("a_rew_choose");
    // A second report of the same reward must not upset the branch: the story still has to arrive
    // at "Four".
    ads->FireRewarded("a_rew_choose");
    PlayUntil([&] { return Shown() == "Four"; });
}

// 20 - 12 leaves 8, too little to pay again. A second charge would either change the 8 or send a
// request to the shop, and both are checked.
TEST_F(PaidChoicesTest, LeavingDuringThePaidAlternativeDoesNotChargeAgain) {
    Build();
    SetCrystals(20);
    ASSERT_TRUE(Choice<PurchaseButton>(1)->Button->Click());
    PlayUntil([&] { return Shown() == "Two"; });
    EXPECT_EQ(wallet->Crystals(), 8);

    // Left during the alternative: the chapter resumes at the saved choice part.
    DestroyStage();
    Build();
    PurchaseButton* again = Choice<PurchaseButton>(1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->AlreadyBought());
    EXPECT_FALSE(again->node().FindChild("Price")->activeSelf()) << "shown as bought, not priced";
    ASSERT_TRUE(again->Button->Click());
    EXPECT_EQ(wallet->Crystals(), 8) << "not charged twice";
    EXPECT_TRUE(shopRequests.empty());

    // Once the story moves past the choice, the payment is spent.
    PlayUntil([&] { return Shown() == "Six"; });
    DestroyStage();
    // The story is past the choice by now, so without clearing the progress the new stage would
    // not open on the three buttons Build waits for.
    progress.Clear();
    Build();
    EXPECT_FALSE(Choice<PurchaseButton>(1)->AlreadyBought());
}

TEST_F(PaidChoicesTest, AWatchedAdChoiceIsNotWatchedAgain) {
    Build();
    ads->rewardedAvailable = true;
    ASSERT_TRUE(Choice<AdButton>(2)->Button->Click());
    ads->FireRewarded("a_rew_choose");
    PlayUntil([&] { return Shown() == "Four"; });
    DestroyStage();
    Build();
    ASSERT_TRUE(Choice<AdButton>(2)->AlreadyWatched());
    ASSERT_TRUE(Choice<AdButton>(2)->Button->Click());
    // Still one after the second click, and no reward is fired for that click: the remembered one
    // is enough to reach "Four".
    EXPECT_EQ(ads->rewardedShown.size(), 1u);
    PlayUntil([&] { return Shown() == "Four"; });
}

}  // namespace
