/*
 * Runs the ads front against a fake ad service whose notifications the tests fire by hand. A
 * typical test builds the front with MakeAds, steps a frame so that the service starts, makes a
 * request, fires a notification and steps again before looking at the effect. That second step is
 * essential, because notifications are handled in the next frame and not where they are fired.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdsFixture.h"
#include "platform/store/PlayerPrefs.h"

using namespace platform;

namespace {

// A requester that counts its rewards and the thread they came on.
class Requester : public Component, public IRewardedCallback {
public:
    int rewards = 0;
    std::thread::id thread;
    void GetReward() override {
        ++rewards;
        thread = std::this_thread::get_id();
    }
};

class AdsTest : public AdsFixture {
protected:
    Requester* MakeRequester(std::string name) { return MakeNode(std::move(name))->AddComponent<Requester>(); }
};

// Creating the ads object does not start the service; the first frame does. A key set between the
// two is therefore the one the service receives, while a malformed key is refused with one logged
// error.
TEST_F(AdsTest, TheServiceStartsOnTheFirstFrameWithTheKeyFromTheSetting) {
    Ads* ads = MakeAds();
    (void)ads;
    EXPECT_FALSE(Ads::SetAppKey("NOT-A-KEY"));
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Ads::SetAppKey("0123456ab"));
    EXPECT_TRUE(service->initKeys.empty());
    Step();
    ASSERT_EQ(service->initKeys, std::vector<std::string>{"0123456ab"});
    EXPECT_EQ(service->initUnits[0], (std::vector<AdUnit>{AdUnit::RewardedVideo, AdUnit::Interstitial}));
    // Starting the service also requests the first interstitial, which is why a later close brings
    // this count to 2.
    EXPECT_EQ(service->interstitialLoads, 1);
    // The key belongs to the class and not to this test's ads object, so the default is put back
    // before the test ends.
    EXPECT_TRUE(Ads::SetAppKey(Ads::DefaultAppKey));
    EXPECT_EQ(Ads::AppKey(), "7f0e5ab62");
}

TEST_F(AdsTest, ARewardIsPaidOnceOnTheMainThreadInTheNextFrame) {
    Ads* ads = MakeAds();
    Step();
    Requester* requester = MakeRequester("Requester");
    service->rewardedAvailable = true;
    ASSERT_TRUE(ads->TryRequestRewarded("rew_x2", requester));
    // The front puts "a_" before the placement name, so the notifications below have to carry the
    // prefixed form.
    EXPECT_EQ(service->rewardedShown, std::vector<std::string>{"a_rew_x2"});

    // Joining the thread guarantees that both notifications are queued before the count is read,
    // so a count of 0 proves that nothing was paid directly from that thread.
    std::thread([&] {
        service->FireRewarded("a_rew_x2");
        service->FireRewarded("a_rew_x2");  // reported twice in one frame
    }).join();
    EXPECT_EQ(requester->rewards, 0) << "nothing is paid from the service's thread";
    Step();
    // The first of the two queued notifications pays and uses up the request; the second finds
    // nobody waiting.
    EXPECT_EQ(requester->rewards, 1);
    EXPECT_EQ(requester->thread, std::this_thread::get_id());

    service->FireRewarded("a_rew_x2");  // late, after the payment
    Step(3);
    EXPECT_EQ(requester->rewards, 1);
}

TEST_F(AdsTest, NoVideoLeavesTheEarlierRequesterWaiting) {
    Ads* ads = MakeAds();
    Step();
    Requester* first = MakeRequester("First");
    Requester* second = MakeRequester("Second");
    service->rewardedAvailable = true;
    ASSERT_TRUE(ads->TryRequestRewarded("rew_choose", first));
    // With no video available the second request returns false and must not take over the waiting
    // place, or the reward for "rew_choose" would go to the wrong requester.
    service->rewardedAvailable = false;
    EXPECT_FALSE(ads->TryRequestRewarded("rew_crystall", second));
    service->FireRewarded("a_rew_choose");
    Step();
    EXPECT_EQ(first->rewards, 1);
    EXPECT_EQ(second->rewards, 0);
}

TEST_F(AdsTest, ARequesterGoneBeforeThePayoutIsNotCalled) {
    Ads* ads = MakeAds();
    Step();
    Requester* requester = MakeRequester("Requester");
    service->rewardedAvailable = true;
    ASSERT_TRUE(ads->TryRequestRewarded("rew_choose", requester));
    Destroy(&requester->node());
    // This frame lets the destruction take effect before the reward arrives.
    Step();
    service->FireRewarded("a_rew_choose");
    Step();  // would touch freed memory if the requester were still called
    Requester* next = MakeRequester("Next");
    // The same placement is requested again on purpose: a stored notification for it would pay the
    // new requester in the next frame.
    ASSERT_TRUE(ads->TryRequestRewarded("rew_choose", next));
    Step();
    EXPECT_EQ(next->rewards, 0) << "the old notification was consumed, not saved for the next requester";
}

TEST_F(AdsTest, AFailedVideoPaysNothingUntilTheServiceStillRewardsItThenOnce) {
    Ads* ads = MakeAds();
    Step();
    Requester* requester = MakeRequester("Requester");
    service->rewardedAvailable = true;
    ASSERT_TRUE(ads->TryRequestRewarded("rew_choose", requester));
    // A failed show is logged but leaves the request open, so a reward that still arrives is paid.
    // Of the two fired below, the first closes the request and the second changes nothing.
    service->FireShowFailed({509, "no ad to show"});
    Step(3);
    EXPECT_EQ(requester->rewards, 0);
    EXPECT_TRUE(log->ContainsSubstring("no ad to show"));
    service->FireRewarded("a_rew_choose");
    service->FireRewarded("a_rew_choose");
    Step(3);
    EXPECT_EQ(requester->rewards, 1);
}

TEST_F(AdsTest, InterstitialsShowWhenReadyAndTheNextLoadsAfterEachClose) {
    Ads* ads = MakeAds();
    Step();
    ads->ShowInterstitial("int_def");
    EXPECT_TRUE(service->interstitialsShown.empty());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Interstitial not available"));
    service->interstitialReady = true;
    // The same call that was dropped with a log line now succeeds, as readiness is looked up at
    // the time of the call.
    ads->ShowInterstitial("int_def");
    EXPECT_EQ(service->interstitialsShown, std::vector<std::string>{"a_int_def"});
    service->FireInterstitialClosed();
    Step();
    EXPECT_EQ(service->interstitialLoads, 2);
}

TEST_F(AdsTest, EverySixthTickAsksForAnInterstitialAndTheCountPersists) {
    Ads* ads = MakeAds();
    Step();
    service->interstitialReady = true;
    // The count is stored after each tick, running 1 to 5; the sixth tick stores 0 and asks for
    // placement "int_5", which the service sees as "a_int_5".
    for (int tick = 1; tick <= 5; ++tick) {
        ads->InterstitialTick();
        EXPECT_EQ(PlayerPrefs::GetInt("InterstitialTickKey", -1), tick);
    }
    EXPECT_TRUE(service->interstitialsShown.empty());
    ads->InterstitialTick();
    EXPECT_EQ(PlayerPrefs::GetInt("InterstitialTickKey", -1), 0);
    EXPECT_EQ(service->interstitialsShown, std::vector<std::string>{"a_int_5"});
}

TEST_F(AdsTest, AvailabilityReachesTheListenersOfTheTime) {
    MakeAds();
    Step();
    int heard = 0;
    platform::ScopedConnection listening = Ads::OnRewardedAvailabilityChanged.Connect([&] { ++heard; });
    std::thread([&] { service->FireAvailabilityChanged(true); }).join();
    // The new state is not visible until the frame that handles the notification, even though the
    // service has already reported it.
    EXPECT_FALSE(RewardedAds::IsAvailable());
    Step();
    EXPECT_TRUE(RewardedAds::IsAvailable());
    EXPECT_EQ(heard, 1);
    // Disconnecting silences this listener but not the state itself: availability still turns
    // false while the heard count stays at 1.
    listening.Disconnect();
    service->FireAvailabilityChanged(false);
    Step();
    EXPECT_FALSE(RewardedAds::IsAvailable());
    EXPECT_EQ(heard, 1);
}

}  // namespace
