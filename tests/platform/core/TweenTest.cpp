/*
 * Steps an engine frame by frame and checks where tweened values stand, when the tweens end and
 * whether their callbacks run. At 60 frames a second a tween of 0.5 seconds takes 30 steps, and
 * many tests stop one step short to pin down the very frame in which it ends. Ending by itself,
 * being killed with or without completion, and losing the target are kept apart through the
 * handle, the callback count and the engine's active count. The eases and curves are also
 * evaluated directly, without an engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Tween.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {
class TweenTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        node = MakeNode("n");
        Step();
    }
    Node* node = nullptr;
    float value = 0;
    // Reads and writes the value member through the two lambdas, with node as the target, so a
    // test can follow the tween by looking at value.
    TweenHandle ValueTo(float to, float duration) {
        return TweenFloat(node, [this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
};
}  // namespace

TEST_F(TweenTest, RunsForItsDurationFromTheNextTweenPhase) {
    int completions = 0;
    TweenHandle t = ValueTo(10, 0.5f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Creating a tween writes nothing; the first change comes with the next Step, which moves it
    // by 1/30 of the way.
    EXPECT_EQ(value, 0);
    Step();
    EXPECT_NEAR(value, 10.0f / 30, 1e-4);
    // Makes 29 frames in all, one short of the end. The next Step is the 30th and must land on
    // exactly 10.
    Step(28);
    EXPECT_TRUE(t.IsActive());
    Step();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    Step();
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCallsBackOnce) {
    int completions = 0;
    TweenHandle t = ValueTo(4, 1);
    t->OnComplete([&] { ++completions; });
    Step(10);
    // The jump and the callback both happen inside this call, without a Step.
    t.Kill(true);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(completions, 1);
    t.Kill(true);
    // Together with the first 10 this goes past the 60 frames the tween would have taken, so a
    // tween that was still alive would show.
    Step(70);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 4);
}

TEST_F(TweenTest, KillWithoutCompletionFreezesTheValue) {
    int completions = 0;
    TweenHandle t = ValueTo(4, 1);
    t->OnComplete([&] { ++completions; });
    Step(10);
    float frozen = value;
    t.Kill();
    Step(70);
    // Makes sure the tween had moved at all; otherwise an unchanged value would prove nothing.
    EXPECT_GT(frozen, 0);
    EXPECT_EQ(value, frozen);
    EXPECT_EQ(completions, 0);
    // The tween can still be read through its handle after the kill, even though the engine no
    // longer counts it as active.
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(engine->tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DelayUnscaledTimeAndLoops) {
    engine->SetTimeScale(0.5f);
    TweenHandle scaled = ValueTo(1, 0.5f);
    float realValue = 0;
    TweenHandle real = TweenFloat(node, [] { return 0.f; }, [&](float v) { realValue = v; }, 1, 0.5f);
    // With SetUpdate(true) the tween runs on unscaled time, so the halved time scale does not
    // stretch it: 0.25 s of delay is 15 frames and 0.5 s of tween is 30.
    real->SetUpdate(true).SetDelay(0.25f).SetEase(Ease::Linear);
    Step(44);
    EXPECT_TRUE(real.IsActive()) << "delay 15 frames + 30 frames of tween";
    Step();
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(realValue, 1);
    EXPECT_TRUE(scaled.IsActive()) << "half speed: 60 frames";
    // 44 + 1 + 15 = 60 frames, which at half speed is the scaled tween's 0.5 s.
    Step(15);
    EXPECT_FALSE(scaled.IsActive());

    engine->SetTimeScale(1);
    int loopsSeen = 0, completions = 0;
    float looped = 0;
    TweenHandle loop = TweenFloat(node, [] { return 0.f; }, [&](float v) {
        // The value only drops when a loop starts over, so three loops give two drops. They take 3
        // x 15 = 45 frames, and completion is reported once, after the last.
        if (v < looped) ++loopsSeen;
        looped = v;
    }, 1, 0.25f);
    loop->SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completions; });
    Step(44);
    EXPECT_TRUE(loop.IsActive());
    Step();
    EXPECT_FALSE(loop.IsActive());
    EXPECT_EQ(loopsSeen, 2);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FreedTargetKillsItSilently) {
    int completions = 0;
    Node* other = MakeNode("other");
    TweenHandle t = DOLocalMove(*other, {5, 0, 0}, 1);
    t->OnComplete([&] { ++completions; });
    Step(5);
    // The tween must end by itself once its target is freed, without completing and without
    // calling back.
    Destroy(other);
    Step(2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine->tweens().activeCount(), 0u);
}

TEST_F(TweenTest, NodeTweensAndDOKill) {
    Node* parent = MakeNode("p");
    // Moves the parent off the origin so that world and local positions differ: a world x of 20 is
    // a local x of 10.
    parent->localPosition = {10, 0, 0};
    Node* child = parent->CreateChild("c");
    DOMove(*child, {20, 5, 0}, 0.5f);
    DOScale(*child, 2, 0.5f);
    DORotate(*child, 90, 0.5f);
    DOAnchorPos(*child, {3, 4}, 0.5f);
    StepSeconds(0.5);
    EXPECT_EQ(child->position(), (Vec3{20, 5, 0}));
    EXPECT_EQ(child->localPosition, (Vec3{10, 5, 0}));
    EXPECT_EQ(child->localScale, (Vec2{2, 2}));
    EXPECT_EQ(child->localRotation, 90);
    EXPECT_EQ(child->rect().anchoredPosition, (Vec2{3, 4}));

    DOLocalMoveX(*child, 0, 1);
    DOScale(*child, Vec2{1, 1}, 1);
    Step(3);
    // Returns how many tweens it ended. With true they jump to their end values first; the second
    // DOKill finds none left.
    EXPECT_EQ(DOKill(*child, true), 2);
    EXPECT_EQ(child->localPosition.x, 0);
    EXPECT_EQ(child->localScale, (Vec2{1, 1}));
    EXPECT_EQ(DOKill(*child), 0);
}

TEST_F(TweenTest, TweenStartedInACompletionWaitsForTheNextFrame) {
    TweenHandle second;
    // One frame long, so it completes in the very next Step.
    TweenHandle first = ValueTo(1, 1.0f / 60);
    float other = 0;
    first->OnComplete([&] {
        second = TweenFloat(node, [] { return 0.f; }, [&](float v) { other = v; }, 1, 1);
    });
    Step();
    EXPECT_FALSE(first.IsActive());
    ASSERT_TRUE(second.IsActive());
    // second was started while the tweens were being advanced. It must not move in that same pass.
    EXPECT_EQ(other, 0);
    Step();
    EXPECT_GT(other, 0);
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Relies on the eases being numbered without gaps from Linear to OutElastic; one added after
    // OutElastic would not be covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-5) << e;
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-5) << e;
    }
    // 0.5 squared is 0.25, and the Out form mirrors it: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0) << "back eases overshoot";
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);
}

TEST(AnimationCurve, EvaluatesHermiteBetweenKeysAndClampsOutside) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    // Rises by 2 per unit of time, so 1 gives 2. Times before the first key or after the last hold
    // that key's value.
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(3), 4);
    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_LT(smooth.Evaluate(0.1f), 0.1f);
    AnimationCurve bump({{0, 0}, {0.5f, 1}, {1, 0}});
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(bump.Evaluate(1), 0);
    // A curve without keys gives 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

TEST_F(TweenTest, CurveEaseIsReadOverTheCurveSpan) {
    TweenHandle t = ValueTo(10, 0.5f);
    // Half of the tween's time reads the curve at 2, the middle of its span, where it gives 0.5
    // and so a value of 5. Read at plain 0..1 times, the curve would never reach its last key.
    t->SetEase(AnimationCurve({{0, 0}, {2, 0.5f}, {4, 1}}));  // authored over 0..4
    StepSeconds(0.25);
    EXPECT_NEAR(value, 5, 0.05);
    StepSeconds(0.25);
    EXPECT_EQ(value, 10);
}
