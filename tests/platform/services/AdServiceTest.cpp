/*
 * Tests the desktop ad service, the marshalling of its notifications and the rule that decides
 * whether an ad is available. Engine frames run the countdown on the main thread, while listeners
 * are called on the service's own thread. Tests therefore step past the countdown, call Flush so
 * that raised notifications have been delivered, and only then read what the listeners stored. A
 * listener that needs the main thread goes through MainThreadDispatcher, which runs it in a later
 * frame. The AdFill tests need neither engine nor service.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "platform/services/AdFill.h"
#include "platform/services/DesktopAdService.h"
#include "platform/services/MainThreadDispatcher.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/ServiceThread.h"
#include "ServiceTestParts.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class AdServiceTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->AddHooks(&dispatcher);
    }
    // Hooks are removed while their objects still exist, and the service goes before the base
    // class takes the engine down. A test may have made no service, hence the check.
    void TearDown() override {
        if (ads) engine->RemoveHooks(ads.get());
        engine->RemoveHooks(&dispatcher);
        ads.reset();
        EngineFixture::TearDown();
    }
    // Hooks are in place before Init. Call this at most once in a test: assigning ads frees the
    // previous service, whose hooks would still be registered with the engine.
    DesktopAdService& MakeAds(AdFill fill, bool autoClose, float countdown = 1.0f) {
        DesktopAdConfig config;
        config.fill = fill;
        config.autoClose = autoClose;
        config.countdownSeconds = countdown;
        ads = std::make_unique<DesktopAdService>(std::move(config));
        engine->AddHooks(ads.get());
        ads->Init("7f0e5ab62", {AdUnit::RewardedVideo, AdUnit::Interstitial});
        return *ads;
    }
    // Frames until the countdown has surely ended, plus the auto-close frame.
    void RunCountdown(double seconds) {
        StepSeconds(seconds);
        Step(2);
    }

    MainThreadDispatcher dispatcher;
    std::unique_ptr<DesktopAdService> ads;
    // Taken when the fixture is built, on the thread that runs the test, so listeners can compare
    // their own thread with it.
    const std::thread::id mainThread = std::this_thread::get_id();
};

// The game's pattern: the notification only sets a flag, the next frame pays.
TEST_F(AdServiceTest, RewardFromTheAdThreadSetsAFlagThatTheNextFramePaysOnce) {
    std::atomic<bool> rewardedFlag{false};
    std::atomic<bool> listenerOnMainThread{false};
    std::atomic<int> listenerCalls{0};
    int payouts = 0;
    auto* payer = MakeNode("Payer")->AddComponent<UpdateProbe>();
    payer->onUpdate = [&] {
        // The exchange reads and clears the flag in one step. A reward arriving between a separate
        // read and clear would be lost, and an uncleared flag would pay again in each of the
        // following frames.
        if (rewardedFlag.exchange(false)) ++payouts;
    };
    auto& service = MakeAds(AdFill::Always(), /*autoClose=*/true);
    ServiceConnection<const AdPlacementInfo&> connection(service.rewardedVideoRewarded, [&](const AdPlacementInfo&) {
        listenerOnMainThread = std::this_thread::get_id() == mainThread;
        ++listenerCalls;
        rewardedFlag = true;
    });

    ASSERT_TRUE(service.IsRewardedVideoAvailable());
    service.ShowRewardedVideo("a_rew_x2");
    RunCountdown(1.0);
    // Flush has to come before the last frames: it makes sure the listener has set the flag, and
    // the payer can then find it in its update.
    service.Flush();
    Step(3);

    EXPECT_EQ(listenerCalls.load(), 1);
    // False is also the starting value, so this check means something only together with the one
    // above, which proves that the listener ran.
    EXPECT_FALSE(listenerOnMainThread.load()) << "notifications must come from the ad thread";
    EXPECT_EQ(payouts, 1);
}

TEST_F(AdServiceTest, MarshalledCallbackRunsOnTheMainThreadInTheNextFrame) {
    std::vector<std::string> viewCalls;
    auto& service = MakeAds(AdFill::Always(), /*autoClose=*/false, /*countdown=*/2.0f);
    service.SetView(std::make_unique<RecordingAdView>(&viewCalls));
    auto* owner = MakeNode("Owner")->AddComponent<UpdateProbe>();
    struct Seen {
        std::string placement;
        uint64_t frame = 0;
        bool onMain = false;
    };
    std::vector<Seen> seen;
    // The callback is tied to owner and queued with its argument, so the placement name must still
    // be right when it runs a frame later.
    ServiceConnection<const AdPlacementInfo&> connection(
        service.rewardedVideoRewarded, dispatcher.Marshal<const AdPlacementInfo&>(*owner, [&](const AdPlacementInfo& info) {
            seen.push_back({info.placementName, engine->currentFrame(), std::this_thread::get_id() == mainThread});
        }));

    service.ShowRewardedVideo("a_rew_choose");
    // Half of the 2 second countdown: the ad is up, but it cannot be closed yet.
    StepSeconds(1.0);
    EXPECT_FALSE(service.PressClose()) << "no close button during the countdown";
    RunCountdown(1.0);
    EXPECT_TRUE(service.showing()) << "a window-mode ad waits for the close press";
    ASSERT_TRUE(service.PressClose());
    const uint64_t closedAfter = frame();
    // Waits until the ad thread has raised the reward. Without it the queue could still be empty
    // here, and the count of 1 would depend on timing.
    service.Flush();
    EXPECT_TRUE(seen.empty()) << "ran on the ad thread instead of being marshalled";
    EXPECT_EQ(dispatcher.pendingCount(), 1u);
    Step();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].placement, "a_rew_choose");
    // Frames run only when stepped, so a press after frame 130, say, must give a callback in frame
    // 131.
    EXPECT_EQ(seen[0].frame, closedAfter + 1);
    EXPECT_TRUE(seen[0].onMain);
    // The view is told of whole seconds, once each: a countdown of 2.0 gives 2 and then 1, and the
    // close button takes the place of a 0.
    EXPECT_EQ(viewCalls, (std::vector<std::string>{"open a_rew_choose", "countdown 2", "countdown 1", "close button", "close"}));
}

TEST_F(AdServiceTest, MarshalledCallbackOfADestroyedOwnerIsDropped) {
    auto& service = MakeAds(AdFill::Always(), /*autoClose=*/true);
    auto* owner = MakeNode("Owner")->AddComponent<UpdateProbe>();
    int calls = 0;
    ServiceConnection<const AdPlacementInfo&> connection(
        service.rewardedVideoRewarded,
        dispatcher.Marshal<const AdPlacementInfo&>(*owner, [&](const AdPlacementInfo&) { ++calls; }));

    service.ShowRewardedVideo("a_rew_x2");
    StepSeconds(1.0);
    Destroy(&owner->node());
    Step(2);
    // The flush lets the reward reach the dispatcher, and the frames after it would run the
    // callback if it were still tied to a living owner.
    service.Flush();
    Step(2);
    EXPECT_EQ(calls, 0);
}

// Removal waits for a listener running on the service thread, so its owner can be freed right
// after. Under a race checker a use after free here is reported.
TEST(ServiceEventTest, ListenersAddedAndFreedWhileTheServiceThreadRaises) {
    // Declared before the thread, so it is destroyed after the thread that raises it.
    ServiceEvent<int> event;
    std::atomic<int> selfRemovingCalls{0};
    ServiceEvent<int>::Token selfToken = 0;
    // The token is stored before the thread exists, so the listener reads a finished value when it
    // removes itself.
    selfToken = event.Add([&](int) {
        ++selfRemovingCalls;
        // Removal normally waits for a running listener. Here that listener is the caller, so
        // waiting would never end.
        event.Remove(selfToken);  // from inside its own raise, on the service thread
    });
    ServiceThread thread("raiser");
    // All the raises are queued up front, so that they overlap with the rounds below. The number
    // is captured by value because the loop moves on before the task runs.
    for (int i = 0; i < 2000; ++i) thread.Post([&event, i] { event.Raise(i); });
    for (int round = 0; round < 300; ++round) {
        auto counter = std::make_unique<int>(0);
        // Holds a plain pointer on purpose: only the wait inside Remove keeps the counter alive
        // for a call that is under way.
        const auto token = event.Add([c = counter.get()](int) { ++*c; });
        event.Remove(token);
        counter.reset();
    }
    thread.Flush();
    // Of 2000 raises only the first may reach it, since it is gone from then on.
    EXPECT_EQ(selfRemovingCalls.load(), 1);
    EXPECT_EQ(event.count(), 0u);
}

TEST_F(AdServiceTest, NeverFillReportsUnavailableAndFailsEveryShow) {
    std::vector<bool> availability;
    std::vector<std::string> failures;
    // The lists are filled on the ad thread. The test reads them without the lock only after a
    // flush, when the notifications raised so far have been delivered.
    std::mutex mutex;
    auto& service = MakeAds(AdFill::Never(), /*autoClose=*/true);
    ServiceConnection<bool> a(service.rewardedVideoAvailabilityChanged, [&](bool v) {
        std::lock_guard lock(mutex);
        availability.push_back(v);
    });
    ServiceConnection<const AdError&> f(service.rewardedVideoShowFailed, [&](const AdError& e) {
        std::lock_guard lock(mutex);
        failures.push_back(e.ToString());
    });
    // The first availability report may already have gone out before subscribing.
    service.Flush();
    availability.clear();

    EXPECT_FALSE(service.IsRewardedVideoAvailable());
    service.LoadInterstitial();
    EXPECT_FALSE(service.IsInterstitialReady());
    service.ShowInterstitial("a_int_def");
    service.ShowRewardedVideo("a_rew_crystall");
    EXPECT_FALSE(service.showing());
    service.Flush();

    // With nothing ever to show, availability does not change after the first report, so no
    // further report may come.
    EXPECT_TRUE(availability.empty());
    // A refused rewarded video raises its failure notification, while the interstitial that is not
    // ready is reported in the log.
    EXPECT_EQ(failures, (std::vector<std::string>{"code 509: no rewarded video to show"}));
    EXPECT_TRUE(log->ContainsSubstring("no interstitial ready for a_int_def"));
}

TEST_F(AdServiceTest, HeadlessInterstitialClosesAfterItsCountdownAndPausesWithTheApp) {
    std::atomic<int> closed{0};
    auto& service = MakeAds(AdFill::Always(), /*autoClose=*/true, /*countdown=*/3.0f);
    ServiceConnection<> c(service.interstitialClosed, [&] { ++closed; });

    service.LoadInterstitial();
    ASSERT_TRUE(service.IsInterstitialReady());
    service.ShowInterstitial("a_int_def");
    EXPECT_TRUE(service.showing());
    EXPECT_FALSE(service.IsInterstitialReady()) << "a shown interstitial is used up";

    // Of the 3 seconds, 1.0 passes here, the 5.0 while paused do not count, and 1.5 more make 2.5,
    // so the ad is still up. The last 0.5 ends it.
    StepSeconds(1.0);
    service.SetPaused(true);
    StepSeconds(5.0);
    EXPECT_TRUE(service.showing()) << "the countdown stops while the application is paused";
    service.SetPaused(false);
    StepSeconds(1.5);
    EXPECT_TRUE(service.showing());
    RunCountdown(0.5);
    EXPECT_FALSE(service.showing());
    service.Flush();
    EXPECT_EQ(closed.load(), 1);
}

TEST_F(AdServiceTest, RewardedAvailabilityFollowsEachShowAndASecondShowIsRefused) {
    std::vector<bool> availability;
    std::vector<std::string> failures;
    std::mutex mutex;
    // Subscribed before Init, as the game does on enable, so the first report is heard.
    DesktopAdConfig config;
    config.autoClose = true;
    config.countdownSeconds = 1;
    ads = std::make_unique<DesktopAdService>(config);
    engine->AddHooks(ads.get());
    ServiceConnection<bool> a(ads->rewardedVideoAvailabilityChanged, [&](bool v) {
        std::lock_guard lock(mutex);
        availability.push_back(v);
    });
    ServiceConnection<const AdError&> f(ads->rewardedVideoShowFailed, [&](const AdError& e) {
        std::lock_guard lock(mutex);
        failures.push_back(e.description);
    });

    // Three shows, one success: this one comes too early, the next one starts an ad, and the third
    // finds that ad still on the screen.
    ads->ShowRewardedVideo("a_rew_x2");  // before Init
    ads->Init("7f0e5ab62", {AdUnit::RewardedVideo, AdUnit::Interstitial});
    ads->ShowRewardedVideo("a_rew_x2");
    ads->ShowRewardedVideo("a_rew_choose");
    RunCountdown(1.0);
    ads->Flush();

    // Available at Init, used up by the show, and available again once the ad has closed. The two
    // refused shows add no report.
    EXPECT_EQ(availability, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(failures, (std::vector<std::string>{"rewarded videos not initialised", "an ad is already showing"}));
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
}

// Recording or replaying a run, a listener on the ad thread, however slow, has run before the
// call that raised its notification returns: the frame that raised it sees what the listener
// set, as the recorded run did. The slow listener makes the ad thread lose the race every time.
TEST_F(AdServiceTest, SettledNotificationsReachEvenASlowListenerWithinTheFrameThatRaisedThem) {
    enum class Heard { AtInit, RefusedShow, RewardAtClose, InterstitialClosed };
    struct Case {
        const char* name;
        Heard notification;
    };
    const Case cases[] = {
        {"availability reported by Init", Heard::AtInit},
        {"a show refused before Init", Heard::RefusedShow},
        {"the reward of a rewarded video that closes itself", Heard::RewardAtClose},
        {"an interstitial that closes itself", Heard::InterstitialClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopAdConfig config;
        config.autoClose = true;
        config.countdownSeconds = 1;
        config.settleNotifications = true;
        // Before the service, whose thread may still be running a listener when it goes.
        std::atomic<bool> heard{false};
        std::atomic<bool> onAdThread{false};
        // The flag is set only after the sleep, so finding it set straight after the raising call
        // proves that the call waited.
        auto slow = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            onAdThread = std::this_thread::get_id() != mainThread;
            heard = true;
        };
        auto service = std::make_unique<DesktopAdService>(config);
        // Availability is reported in the other cases too. Being slow for those reports would set
        // heard early, and the notification under test would pass without being heard.
        ServiceConnection<bool> availability(service->rewardedVideoAvailabilityChanged, [&](bool) {
            if (c.notification == Heard::AtInit) slow();
        });
        ServiceConnection<const AdError&> failed(service->rewardedVideoShowFailed, [&](const AdError&) { slow(); });
        ServiceConnection<const AdPlacementInfo&> rewarded(service->rewardedVideoRewarded,
                                                           [&](const AdPlacementInfo&) { slow(); });
        ServiceConnection<> closed(service->interstitialClosed, [&] { slow(); });

        // Init is left out in this case, since the missing Init is what makes the show fail.
        if (c.notification == Heard::RefusedShow) {
            service->ShowRewardedVideo("a_rew_x2");
            EXPECT_TRUE(heard.load());
        } else {
            service->Init("7f0e5ab62", {AdUnit::RewardedVideo, AdUnit::Interstitial});
            if (c.notification == Heard::AtInit) {
                EXPECT_TRUE(heard.load());
            }
        }
        if (c.notification == Heard::RewardAtClose || c.notification == Heard::InterstitialClosed) {
            // Only the cases that close an ad need frames to reach the service; the other two
            // raise their notification directly from a call.
            engine->AddHooks(service.get());
            if (c.notification == Heard::RewardAtClose) {
                service->ShowRewardedVideo("a_rew_x2");
            } else {
                service->LoadInterstitial();
                service->ShowInterstitial("chapter_end");
            }
            ASSERT_TRUE(service->showing());
            // What the frame that closed the ad sees in its update.
            std::optional<bool> heardInClosingFrame;
            auto* probe = MakeNode("Probe")->AddComponent<UpdateProbe>();
            probe->onUpdate = [&] {
                // Only the first update that finds the ad gone is recorded. A later frame could
                // see the flag set merely because the listener had caught up.
                if (!heardInClosingFrame && !service->showing()) heardInClosingFrame = heard.load();
            };
            StepSeconds(1.0);
            Step(2);
            probe->onUpdate = nullptr;  // it outlives this case
            // Done before the assertion below, which leaves the test at once on failure and frees
            // the service with it.
            engine->RemoveHooks(service.get());
            ASSERT_TRUE(heardInClosingFrame.has_value()) << "the ad closed";
            EXPECT_TRUE(*heardInClosingFrame);
        }
        // It starts as false, so this also proves that the slow listener ran in this case.
        EXPECT_TRUE(onAdThread.load()) << "notifications still come from the ad thread";
    }
}

TEST(AdFillTest, ParsesTheTextForms) {
    struct Case {
        const char* text;
        bool valid;
        AdFill::Mode mode;
        double fraction;
    };
    // Words are taken in any case and with spaces around them. A fraction must lie from 0 to 1,
    // with 1 included, and the seed may be left out, but a colon must be followed by exactly one
    // number. For refused texts the mode and fraction are not compared.
    const Case cases[] = {
        {"always", true, AdFill::Mode::Always, 1},   {" Never ", true, AdFill::Mode::Never, 0},
        {"0.25:7", true, AdFill::Mode::Fraction, 0.25}, {"1:3", true, AdFill::Mode::Fraction, 1},
        {"0.5", true, AdFill::Mode::Fraction, 0.5},  {"", false, {}, 0},
        {"1.5:2", false, {}, 0},                      {"-0.1:2", false, {}, 0},
        {"0.5:", false, {}, 0},                       {"0.5:x", false, {}, 0},
        {"half", false, {}, 0},                       {"0.5:2:3", false, {}, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto fill = AdFill::Parse(c.text, error);
        ASSERT_EQ(fill.has_value(), c.valid) << c.text;
        if (!fill) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(fill->mode(), c.mode) << c.text;
        EXPECT_DOUBLE_EQ(fill->fraction(), c.fraction) << c.text;
    }
    std::string error;
    EXPECT_EQ(AdFill::Parse("0.25:7", error)->seed(), 7u);
    EXPECT_EQ(AdFill::Parse("0.25:7", error)->ToString(), "0.25:7");
}

TEST(AdFillTest, AFractionWithASeedGivesAReproducibleSequence) {
    // The fill is passed by value, so every call starts from the seed and the caller's sequence is
    // not advanced.
    auto draw = [](AdFill fill, int n) {
        std::vector<bool> answers;
        for (int i = 0; i < n; ++i) answers.push_back(fill.Next());
        return answers;
    };
    const auto first = draw(AdFill::Fraction(0.3, 42), 1000);
    EXPECT_EQ(first, draw(AdFill::Fraction(0.3, 42), 1000));
    EXPECT_NE(first, draw(AdFill::Fraction(0.3, 43), 1000));
    const auto filled = std::count(first.begin(), first.end(), true);
    // At 0.3 about 300 of 1000 draws are filled, with a standard deviation near 14.5, so the
    // bounds lie about four deviations away. The seed is fixed, so the count does not vary between
    // runs.
    EXPECT_GT(filled, 240);
    EXPECT_LT(filled, 360);
    // Fixed arithmetic: these answers are the same on every platform.
    EXPECT_EQ(draw(AdFill::Fraction(0.5, 1), 8), (std::vector<bool>{false, false, false, true, true, false, false, false}));

    const auto always = draw(AdFill::Always(), 50);
    const auto never = draw(AdFill::Never(), 50);
    EXPECT_EQ(std::count(always.begin(), always.end(), true), 50);
    EXPECT_EQ(std::count(never.begin(), never.end(), true), 0);
}

// The variable belongs to the whole process, so it is unset before the end; the last check then
// covers the case where it is absent.
TEST(AdFillTest, EnvironmentOverridesTheFallbackAndBadValuesAreReported) {
    LogCapture log;
    ::setenv("VELMORA_AD_FILL", "never", 1);
    EXPECT_EQ(AdFill::FromEnvironment(AdFill::Always()).mode(), AdFill::Mode::Never);
    ::setenv("VELMORA_AD_FILL", "sometimes", 1);
    // An unreadable value leaves the fallback whole, with its fraction and its seed.
    EXPECT_EQ(AdFill::FromEnvironment(AdFill::Fraction(0.5, 9)).ToString(), "0.5:9");
    EXPECT_TRUE(log.ContainsSubstring("VELMORA_AD_FILL ignored"));
    ::unsetenv("VELMORA_AD_FILL");
    EXPECT_EQ(AdFill::FromEnvironment(AdFill::Always()).mode(), AdFill::Mode::Always);
}

}  // namespace
