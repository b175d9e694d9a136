/*
 * Tests a countdown that keeps its UTC start, its period in minutes and its cap as a JSON record
 * in the preferences, so that periods passing while the game is closed can be counted later. A
 * test usually stores a record or lets TrySetup write one, then moves the fake clock or steps
 * frames and checks the remaining seconds, the reported completions and the stored key. A timer
 * that is already running ignores TrySetup, so tests that reuse one timer for several records call
 * EndTimer first.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "economy/Timer.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "support/EngineFixture.h"

using namespace platform;
using namespace std::chrono;

namespace {

class TimerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        node = MakeNode("Timer");
        timer = node->AddComponent<Timer>();
        timer->SetTimerKey(ConstantKeys::TimerKeys::TicketsTimer);
        timer->Completed.Add([this](int times) { completions.push_back(times); });
    }
    // A record as the game writes it, started `ago` before the fake clock's now.
    void Store(minutes ago, int period = 120, int cap = 2) {
        // A negative `ago` puts the start in the future, which is how a clock that was set back
        // looks to the timer.
        PlayerPrefs::SetString("TicketsTimer",
                               Timer::ToJson({Timer::FormatUtc(clock->UtcNow() - ago), period, cap}));
    }
    Node* node = nullptr;
    Timer* timer = nullptr;
    std::vector<int> completions;
};

TEST_F(TimerTest, AFreshSetupStoresItsRecordAndRunsOnePeriod) {
    timer->TrySetup(120, 2);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 7200);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "TicketsTimer setup new timer"));
    EXPECT_EQ(PlayerPrefs::GetString("TicketsTimer"),
              "{\"StartedTime\":\"" + Timer::FormatUtc(clock->UtcNow()) +
                  "\",\"MinutesToComplete\":120,\"MaxOfflineCompletedCount\":2}");
    EXPECT_TRUE(prefs->HasKey("TicketsTimer"));

    log->Clear();
    // Different arguments on purpose: a running timer must ignore them, log one line and keep its
    // 120 minutes, which are 7200 seconds.
    timer->TrySetup(30, 1);
    EXPECT_EQ(log->entries().size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "TicketsTimer is already running"));
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 7200);
}

TEST_F(TimerTest, AStoredCountdownCountsThePeriodsThatPassedWhileClosed) {
    struct Case {
        int minutesAgo;
        std::vector<int> completions;
        float remaining;  // when nothing completed
    };
    // With a 120-minute period, 90 minutes leave 30, or 1800 seconds, and 119 leave 60 seconds.
    // 250 minutes hold two whole periods; 600 hold five, but the cap of 2 limits what is reported.
    for (const Case& c : {Case{90, {}, 1800}, Case{250, {2}, 0}, Case{600, {2}, 0}, Case{119, {}, 60}}) {
        SCOPED_TRACE(c.minutesAgo);
        completions.clear();
        timer->EndTimer();
        Store(minutes(c.minutesAgo));
        timer->TrySetup(120, 2);
        EXPECT_EQ(completions, c.completions);
        // This holds even when the setup has just reported completions: the record is already
        // gone, but the timer stops only in the next frame, which the Step below runs.
        EXPECT_TRUE(timer->IsRunning());
        if (c.completions.empty()) {
            EXPECT_FLOAT_EQ(timer->RemainingSeconds(), c.remaining);
            EXPECT_TRUE(PlayerPrefs::HasKey("TicketsTimer"));
        } else {
            EXPECT_FALSE(PlayerPrefs::HasKey("TicketsTimer"));
            Step();
            EXPECT_FALSE(timer->IsRunning()) << "the next frame finds no countdown";
        }
    }
}

TEST_F(TimerTest, TheStoredPeriodAndCapWinOverTheArguments) {
    Store(minutes(100), 30, 1);
    timer->TrySetup(120, 2);
    // 100 minutes hold three whole periods of 30, cut to 1 by the stored cap. With the arguments,
    // 120 and 2, nothing would have completed yet.
    EXPECT_EQ(completions, std::vector<int>{1});
}

TEST_F(TimerTest, AClockSetBackNeverLeavesMoreThanOnePeriodAndTheStoreAgrees) {
    Store(-minutes(45));  // started "in the future": the clock went back 45 minutes
    const std::string record = PlayerPrefs::GetString("TicketsTimer");
    timer->TrySetup(120, 2);
    EXPECT_TRUE(completions.empty());
    // The elapsed time is -45 minutes; taken as it is, it would leave 165 minutes, so the
    // remaining time is limited to one period.
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 7200);
    // The start is kept: moving it to the earlier clock would pay that much sooner later.
    EXPECT_EQ(PlayerPrefs::GetString("TicketsTimer"), record);

    // Stored and shown agree over a restart: time counts only from the start the clock reached.
    clock->Advance(minutes(20));
    Timer* again = MakeNode("Again")->AddComponent<Timer>();
    again->TrySetup(120, 2);
    // The start is still 25 minutes ahead of the clock, so a full period is left. This timer is
    // given no key, yet it picks up the TicketsTimer record.
    EXPECT_FLOAT_EQ(again->RemainingSeconds(), 7200);
    clock->Advance(minutes(45));
    Timer* later = MakeNode("Later")->AddComponent<Timer>();
    later->TrySetup(120, 2);
    // 20 + 45 minutes have passed since the record was written 45 minutes ahead, so the clock is
    // 20 minutes past the start and 6000 seconds are left.
    EXPECT_FLOAT_EQ(later->RemainingSeconds(), 7200 - 20 * 60);
}

TEST_F(TimerTest, AnUnreadableRecordIsLoggedOnceDroppedAndReplaced) {
    // Each record breaks one rule: it must be JSON, an object, with a start that is a string in
    // the expected format and a real calendar date (there is no 30 February), a period that is a
    // number and not negative, and a cap that is present.
    const char* records[] = {
        "not json",
        "[1,2,3]",
        "{\"StartedTime\":\"yesterday\",\"MinutesToComplete\":120,\"MaxOfflineCompletedCount\":2}",
        "{\"StartedTime\":5,\"MinutesToComplete\":120,\"MaxOfflineCompletedCount\":2}",
        "{\"StartedTime\":\"2026-02-30T10:00:00Z\",\"MinutesToComplete\":120,\"MaxOfflineCompletedCount\":2}",
        "{\"StartedTime\":\"2026-01-01T10:00:00Z\",\"MinutesToComplete\":\"120\",\"MaxOfflineCompletedCount\":2}",
        "{\"StartedTime\":\"2026-01-01T10:00:00Z\",\"MinutesToComplete\":-5,\"MaxOfflineCompletedCount\":2}",
        "{\"StartedTime\":\"2026-01-01T10:00:00Z\",\"MinutesToComplete\":120}",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        timer->EndTimer();
        // Cleared after EndTimer, so the single error counted below can only come from the setup.
        log->Clear();
        PlayerPrefs::SetString("TicketsTimer", record);
        timer->TrySetup(120, 2);
        EXPECT_EQ(log->Count(LogLevel::Error), 1u);
        EXPECT_TRUE(completions.empty());
        EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 7200);
        std::string problem;
        EXPECT_TRUE(Timer::FromJson(PlayerPrefs::GetString("TicketsTimer"), problem)) << "a fresh record replaced it";
    }
    // A value of the wrong type under the key.
    timer->EndTimer();
    log->Clear();
    PlayerPrefs::SetInt("TicketsTimer", 7);
    timer->TrySetup(120, 2);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(timer->IsRunning());
}

TEST_F(TimerTest, TheCountdownRunsInRealTimeAndCompletesOnceStopped) {
    timer->TrySetup(1, 2);
    Time::SetTimeScale(0);  // game time stopped; real time still runs
    // 1800 frames are 30 seconds at 60 frames a second, half of the one-minute period.
    Step(30 * 60);
    EXPECT_NEAR(timer->RemainingSeconds(), 30, 0.1);
    // The seconds are cut off because the remaining time is only near 30 and could show as 29 or
    // 30.
    EXPECT_EQ(timer->GetRemainingTime("hh\\:mm\\:ss").substr(0, 6), "00:00:");
    bool stoppedInHandler = false;
    // By the time Completed is raised here, the timer has stopped and its record is gone, so a
    // handler may start a new countdown. A completion found by TrySetup differs: there the timer
    // still counts as running until the next frame.
    timer->Completed.Add([&](int) { stoppedInHandler = !timer->IsRunning() && !PlayerPrefs::HasKey("TicketsTimer"); });
    // 31 seconds, one more than is left. The 120 frames stepped later show that no second
    // completion follows, although the cap is 2.
    Step(31 * 60);
    EXPECT_EQ(completions, std::vector<int>{1});
    EXPECT_TRUE(stoppedInHandler);
    Step(120);
    EXPECT_EQ(completions.size(), 1u);
    // The time scale is static state, so it is put back for the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(TimerTest, EnablingAgainCatchesUpFromTheStoredStart) {
    timer->TrySetup(120, 2);
    node->SetActive(false);
    // 130 minutes pass a 120-minute period once. Activating the node reports it at once, without a
    // frame being stepped, and the timer is stopped straight away.
    clock->Advance(minutes(130));
    node->SetActive(true);
    EXPECT_EQ(completions, std::vector<int>{1});
    EXPECT_FALSE(timer->IsRunning());
}

// Each run of the game has a timer of its own; the store and the clock carry over.
class TimerClockTest : public TimerTest {
protected:
    Timer* NextRun() {
        Destroy(node);
        // Destroy takes effect with a frame, so one is stepped to have the old timer gone before
        // its successor exists. Both `node` and `timer` then refer to the new run, while
        // `completions` carries on.
        Step();
        node = MakeNode("Timer");
        timer = node->AddComponent<Timer>();
        timer->SetTimerKey(ConstantKeys::TimerKeys::TicketsTimer);
        timer->Completed.Add([this](int times) { completions.push_back(times); });
        return timer;
    }
};

TEST_F(TimerClockTest, AClockSetBackAndForwardAgainNeverPaysFasterThanRealTime) {
    struct Case {
        const char* name;
        minutes runFor, back, forwardAgain;
        float remainingAtEnd;  // seconds, after the clock is right again
    };
    // In the first case the clock ends 1 minute past the stored start, leaving 7140 seconds. In
    // the second it runs 8 minutes, drops to 52 before the start and returns to 9 after it,
    // leaving 6660.
    for (const Case& c : {Case{"back two days", minutes(0), hours(48), hours(48) + minutes(1), 7200 - 60},
                          Case{"back an hour", minutes(8), hours(1), minutes(61), 7200 - 9 * 60}}) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        completions.clear();
        NextRun()->TrySetup(120, 2);
        clock->Advance(c.runFor);
        clock->Advance(-c.back);
        NextRun()->TrySetup(120, 2);
        EXPECT_TRUE(completions.empty());
        EXPECT_LE(timer->RemainingSeconds(), 7200);
        clock->Advance(c.forwardAgain);
        NextRun()->TrySetup(120, 2);
        EXPECT_TRUE(completions.empty()) << "paid for time the clock jumped over";
        EXPECT_FLOAT_EQ(timer->RemainingSeconds(), c.remainingAtEnd);
    }
}

TEST_F(TimerTest, TheOfflineSpanIsLoggedWithItsDays) {
    struct Case {
        minutes ago;
        const char* shown;
    };
    // 727 minutes are 12:07, and 1432 are 23:52. Days are shown only when there are some, and the
    // minus sign covers the whole span, so -1d 23:52 means nearly two days back.
    for (const Case& c : {Case{minutes(3650 * 1440 + 727), "past time 3650d 12:07:00 "},
                          Case{minutes(90), "past time 01:30:00 "},
                          Case{-minutes(1440 + 1432), "past time -1d 23:52:00 "}}) {
        SCOPED_TRACE(c.shown);
        PlayerPrefs::DeleteAll();
        log->Clear();
        timer->EndTimer();
        Store(c.ago);
        timer->TrySetup(120, 2);
        EXPECT_TRUE(log->ContainsSubstring(c.shown));
    }
}

TEST(TimerFormat, DurationsAndTimesReadBack) {
    // The fraction is cut and not rounded: 3723.9 seconds are 1 hour, 2 minutes and 3 seconds.
    EXPECT_EQ(Timer::FormatDuration(3723.9, "hh\\:mm\\:ss"), "01:02:03");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Single letters give no leading zeros, and
    // a backslash makes the next character literal.
    EXPECT_EQ(Timer::FormatDuration(90061, "d\\.h\\:m\\:s"), "1.1:1:1");
    EXPECT_EQ(Timer::FormatDuration(59, "mm' min'"), "00 min");
    const auto t = IWallClock::TimePoint{sys_days{year{2026} / 12 / 24}} + hours{23} + minutes{5} + seconds{7};
    // Stored times have whole seconds, so the 900 milliseconds are dropped. Parsing needs both the
    // T and the Z, as the last check shows.
    EXPECT_EQ(Timer::FormatUtc(t + milliseconds{900}), "2026-12-24T23:05:07Z");
    EXPECT_EQ(Timer::ParseUtc("2026-12-24T23:05:07Z"), t);
    EXPECT_FALSE(Timer::ParseUtc("2026-12-24 23:05:07"));
}

}  // namespace
