/*
 * Checks in which frame, and in which part of it, a waiting routine goes on, and what ends a
 * routine early. The fixture makes one active host and runs one frame, so routines start between
 * frames with the frame number at 1. Many routines write "label@frame" marks, which makes order
 * and timing a single comparison. StartCoroutine runs the body at once up to its first wait; from
 * then on Step drives it, at 60 frames a second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Probe.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Tween.h"
#include "support/EngineFixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {
class RoutineTest : public EngineFixture {
public:
    // The base goes first, as MakeNode needs its engine and scene. The host gets a null list
    // because these tests read the marks instead.
    void SetUp() override {
        EngineFixture::SetUp();
        host = MakeNode("host")->AddComponent<Probe>(nullptr, "host");
        Step();  // time and frames start from a known, running state
    }
    Probe* host = nullptr;
    std::vector<std::string> marks;
    // "label@frame"
    void Mark(const std::string& label) { marks.push_back(label + "@" + std::to_string(engine->currentFrame())); }
};
}  // namespace

TEST_F(RoutineTest, SecondsWaitsResumeInExactFrames) {
    struct Case { float seconds; int frames; };
    // The expected count is seconds times 60: 0.35 gives 21. Waits of 0 and 0.01 seconds still
    // take one frame, since a wait never ends in the frame it began in.
    for (Case c : {Case{0.3f, 18}, Case{0.25f, 15}, Case{1.0f, 60}, Case{0.35f, 21}, Case{0.0f, 1}, Case{0.01f, 1}}) {
        uint64_t started = engine->currentFrame();
        uint64_t resumed = 0;
        // Routines get their state as parameters, which are copied into the coroutine frame.
        // Captures stay in the lambda object, which would have to outlive the routine.
        auto body = [](RoutineTest* self, float seconds, uint64_t* at) -> Routine {
            co_await WaitForSeconds(seconds);
            *at = self->engine->currentFrame();
        };
        host->StartCoroutine(body(this, c.seconds, &resumed));
        // Two frames more than needed, so a late resumption is seen as a wrong number.
        Step(c.frames + 2);
        EXPECT_EQ(resumed - started, static_cast<uint64_t>(c.frames)) << c.seconds << " s";
    }
}

// After 10800 frames the clock is a long sum of small steps; rounding in it must not move the wait
// by a frame.
TEST_F(RoutineTest, SecondsWaitsStayExactAfterLongRuns) {
    Step(60 * 60 * 3);  // three minutes of frames
    uint64_t started = engine->currentFrame(), resumed = 0;
    auto body = [](RoutineTest* self, uint64_t* at) -> Routine {
        co_await WaitForSeconds(0.3f);
        *at = self->engine->currentFrame();
    };
    host->StartCoroutine(body(this, &resumed));
    Step(20);
    EXPECT_EQ(resumed - started, 18u);
}

TEST_F(RoutineTest, WaitsResumeInTheirPhases) {
    bool flag = false;
    auto body = [](RoutineTest* self, bool* flag) -> Routine {
        self->Mark("start");
        co_await NextFrame();
        self->Mark("next");
        co_await EndOfFrame();
        self->Mark("end");
        // Asked for at the end of frame 2, so it waits for the end of frame 3.
        co_await EndOfFrame();
        self->Mark("end2");
        co_await WaitUntil([flag] { return *flag; });
        self->Mark("until");
        co_await WaitForSecondsRealtime(0.5f);
        self->Mark("real");
    };
    host->StartCoroutine(body(this, &flag));  // between frames: frame 1 was the last one run
    // Runs frames 2 to 4 with the flag still false, so the condition first holds in frame 5. From
    // there 0.5 real seconds are 30 frames, up to 35; in game time at half speed it would take 60.
    Step(3);
    flag = true;
    engine->SetTimeScale(0.5f);  // real-time waits ignore the time scale
    Step(40);
    EXPECT_THAT(marks, ElementsAre("start@1", "next@2", "end@2", "end2@3", "until@5", "real@35"));
}

TEST_F(RoutineTest, ConditionIsFirstCheckedNextFrameAndGameSecondsFollowTimeScale) {
    auto body = [](RoutineTest* self) -> Routine {
        // Already true, yet it costs a frame: started at 1, it goes on at 2.
        co_await WaitUntil([] { return true; });
        self->Mark("until");
        co_await WaitForSeconds(0.5f);
        self->Mark("half");
    };
    // At double speed 0.5 game seconds pass in 15 frames, so "half" comes at 2 + 15 = 17.
    engine->SetTimeScale(2);
    host->StartCoroutine(body(this));
    Step(20);
    EXPECT_THAT(marks, ElementsAre("until@2", "half@17"));
}

TEST_F(RoutineTest, ChildRoutineRunsUnderTheSameHostAndResumesTheParent) {
    auto child = [](RoutineTest* self) -> Routine {
        self->Mark("child.start");
        co_await NextFrame();
        self->Mark("child.end");
    };
    auto instant = [](RoutineTest* self) -> Routine {
        self->Mark("instant");
        co_return;
    };
    auto parent = [&](RoutineTest* self) -> Routine {
        self->Mark("parent.start");
        // The child starts inside the await, still in frame 1. When it ends in frame 2 the parent
        // goes on in that same frame.
        co_await child(self);
        self->Mark("parent.after");
        // A child that never waits costs no frame, so "parent.end" also falls in frame 2.
        co_await instant(self);
        self->Mark("parent.end");
    };
    RoutineHandle h = host->StartCoroutine(parent(this));
    EXPECT_THAT(marks, ElementsAre("parent.start@1", "child.start@1"));
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_THAT(marks, ElementsAre("parent.start@1", "child.start@1", "child.end@2", "parent.after@2", "instant@2",
                                   "parent.end@2"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(engine->routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StopsWithItsHostButNotWhenOnlyTheComponentIsDisabled) {
    // Lives in the endless routine's coroutine frame, so its destructor shows when that frame is
    // destroyed.
    struct Tracker {
        int* destroyed;
        ~Tracker() { ++*destroyed; }
    };
    int destroyed = 0, ticks = 0;
    auto body = [](int* destroyed, int* ticks) -> Routine {
        Tracker t{destroyed};
        for (;;) {
            co_await NextFrame();
            ++*ticks;
        }
    };
    RoutineHandle h = host->StartCoroutine(body(&destroyed, &ticks));
    host->SetEnabled(false);
    Step(2);
    EXPECT_EQ(ticks, 2) << "a disabled component keeps its routines";
    host->SetEnabled(true);
    // Takes effect inside the call: the routine is over and its locals are destroyed before any
    // Step. Activating the node again does not bring it back, so the ticks stay at 2.
    host->node().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destroyed, 1) << "deactivating the node destroys the frame";
    host->node().SetActive(true);
    Step(2);
    EXPECT_EQ(ticks, 2);

    RoutineHandle second = host->StartCoroutine(body(&destroyed, &ticks));
    // Destroying the host is deferred, but its routine stops at once.
    Destroy(host);
    EXPECT_FALSE(second.IsRunning());
    Step();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RoutineTest, InactiveHostRefusesRoutines) {
    host->node().SetActive(false);
    bool ran = false;
    auto body = [](bool* ran) -> Routine {
        *ran = true;
        co_return;
    };
    // The body is not entered at all, not even up to its first wait, and the handle that comes
    // back is empty.
    RoutineHandle h = host->StartCoroutine(body(&ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h);
    EXPECT_TRUE(log->ContainsSubstring("is inactive"));
}

TEST_F(RoutineTest, StopFromInsideTheRoutineEndsItAtItsNextWait) {
    int after = 0;
    auto body = [](Probe* host, int* after) -> Routine {
        // The routine cannot be cut off while it is running, so the code up to the next wait still
        // runs and the count reaches 1. The second increment is never reached.
        host->StopAllCoroutines();
        ++*after;  // the running frame finishes this resumption
        co_await NextFrame();
        ++*after;
    };
    RoutineHandle h = host->StartCoroutine(body(host, &after));
    EXPECT_FALSE(h.IsRunning());
    Step(2);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, StopCoroutineStopsOneAndItsChild) {
    int childTicks = 0, otherTicks = 0;
    auto ticker = [](int* n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++*n;
        }
    };
    // The parent itself just waits for the ticker, so stopping it must take the child along or the
    // child would go on counting.
    auto parent = [&](int* n) -> Routine { co_await ticker(n); };
    RoutineHandle a = host->StartCoroutine(parent(&childTicks));
    RoutineHandle b = host->StartCoroutine(ticker(&otherTicks));
    Step();
    // Both have ticked once by now. Two more frames bring the other routine to 3, while the
    // stopped child stays at 1.
    host->StopCoroutine(a);
    Step(2);
    EXPECT_EQ(childTicks, 1);
    EXPECT_EQ(otherTicks, 3);
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(engine->routines().runningCount(), 1u);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsReported) {
    std::vector<std::string> reports;
    engine->SetExceptionReporter([&](std::exception_ptr, const std::string& where) { reports.push_back(where); });
    // Started before "good" and throws in frame 2, so "good@3" shows that the scheduler went on
    // with the rest. The report names the host's type and node.
    auto bad = [](RoutineTest* self) -> Routine {
        co_await NextFrame();
        self->Mark("bad");
        throw std::runtime_error("broken");
    };
    auto good = [](RoutineTest* self) -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        self->Mark("good");
    };
    RoutineHandle h = host->StartCoroutine(bad(this));
    host->StartCoroutine(good(this));
    Step(3);
    EXPECT_THAT(marks, ElementsAre("bad@2", "good@3"));
    EXPECT_THAT(reports, ElementsAre("routine of Probe on 'host'"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, RoutineStartedInsideAnotherRunsAtOnceThenWaitsLikeOthers) {
    auto inner = [](RoutineTest* self) -> Routine {
        self->Mark("inner.start");
        co_await NextFrame();
        self->Mark("inner.next");
    };
    auto outer = [&](RoutineTest* self) -> Routine {
        co_await NextFrame();
        // The inner routine runs up to its first wait inside this call, so its mark comes before
        // "outer.after". Its wait for the next frame ends in 3, although the routines of frame 2
        // are still being run.
        self->host->StartCoroutine(inner(self));
        self->Mark("outer.after");
    };
    host->StartCoroutine(outer(this));
    Step(3);
    EXPECT_THAT(marks, ElementsAre("inner.start@2", "outer.after@2", "inner.next@3"));
}

TEST_F(RoutineTest, AwaitsTweensAndAsyncOperations) {
    auto op = std::make_shared<AsyncOperation>();
    // Half a second is 30 frames, counted from frame 1.
    TweenHandle tween = TweenFloat(host, [] { return 0.f; }, [](float) {}, 1, 0.5f);
    auto body = [](RoutineTest* self, TweenHandle tween, AsyncOperationPtr op) -> Routine {
        co_await tween;
        self->Mark("tween");
        co_await op;
        self->Mark("op");
        co_await tween;  // already over: goes straight on
        self->Mark("again");
    };
    host->StartCoroutine(body(this, tween, op));
    // Ends with frame 36 done. The operation is completed between frames, so the routine goes on
    // in frame 37, and the second wait on the finished tween adds no frame.
    Step(35);
    op->Complete();
    Step();
    // The tween ends in frame 31's tween phase; the routine sees it in frame 32.
    EXPECT_THAT(marks, ElementsAre("tween@32", "op@37", "again@37"));
}
