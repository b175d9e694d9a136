/*
 * Scripted presses, moves and taps go through an InputSimulator, and the tests then read what the
 * static Input calls report after each engine step. Nothing is checked until a Step has run,
 * because a step is what turns a queued gesture into this frame's button and touch state. A
 * recording router installed for the length of each test catches the events that are routed on.
 */
#include <gtest/gtest.h>

#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class InputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        sim = std::make_unique<InputSimulator>(*engine);
        // The router is global state, so the one in place before the test is kept and put back in
        // TearDown.
        saved = Input::pointerRouter();
        Input::SetPointerRouter(&router);
    }
    void TearDown() override {
        // This comes before the fixture goes away, because Input would otherwise keep a pointer to
        // its router member.
        Input::SetPointerRouter(saved);
        sim.reset();
        EngineFixture::TearDown();
    }
    struct Recorder : IPointerRouter {
        std::vector<PointerEvent> events;
        void RoutePointer(const PointerEvent& e) override { events.push_back(e); }
        bool IsPointerOverUI(int pointerId) override { return pointerId == 7; }
    } router;
    IPointerRouter* saved = nullptr;
    std::unique_ptr<InputSimulator> sim;
};

TEST_F(InputTest, ATapIsADownFrameThenAnUpFrame) {
    sim->Tap({100, 200});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), (Vec2{100, 200}));

    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
    // Two events over three steps: the last step, with the finger gone, routes nothing more.
    ASSERT_EQ(router.events.size(), 2u);
    EXPECT_EQ(router.events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(router.events[1].kind, PointerEvent::Kind::Up);
}

TEST_F(InputTest, HeldPointerMovesAndReportsDelta) {
    sim->Press({10, 10});
    Step();
    sim->Move({30, 15});
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // The delta is the new position less that of the frame before: 30 - 10 = 20 and 15 - 10 = 5.
    EXPECT_EQ(t.deltaPosition, (Vec2{20, 5}));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, SecondFingerIsNotThePrimaryPointer) {
    sim->Press({50, 50}, 1);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    sim->Press({60, 60}, 0);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 2);
    // Finger 0 went down later than finger 1 and is still listed first.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

TEST_F(InputTest, MissingTouchesAndRoutersAnswerSafely) {
    Touch none = Input::GetTouch(3);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_EQ(none.phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::IsPointerOverUI(7));
    EXPECT_FALSE(Input::IsPointerOverUI(0));
    Input::SetPointerRouter(nullptr);
    EXPECT_FALSE(Input::IsPointerOverUI(7));
}

TEST_F(InputTest, RepeatedPressesWithoutReleaseCountOnce) {
    sim->Press({1, 1});
    // Both presses come before any Step, yet they yield a single Down event.
    sim->Press({2, 2});
    Step();
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(router.events.size(), 1u);
}

}  // namespace
