#include "platform/ui/ScrollRect.h"

#include "platform/core/Button.h"
#include "WidgetFixture.h"

using namespace platform;

namespace {

// A 400 x 400 viewport at (100, 100) over content 400 x 1000 (vertical scrolling).
class ScrollRectTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        Node* view = Box(canvasNode, "Scroll View", {100, 100, 400, 400});
        content = Box(view, "Content", {0, 0, 400, 1000});
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Step();
    }
    float ContentTop() const { return RefRect(*content).y; }
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndClampsItToTheViewport) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Up by 200; the content follows from where the first move (50) passed the drag threshold.
    Drag(At(300, 400), At(300, 200), 4, 30);
    EXPECT_NEAR(ContentTop(), 100 - 150, 0.5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 150.0f / 600, 0.002);

    Drag(At(300, 450), At(300, -300), 6, 5);  // far past the bottom end
    EXPECT_NEAR(ContentTop(), 100 - 600, 0.5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);

    Drag(At(300, 150), At(300, 1200), 3, 30);  // far past the top
    EXPECT_NEAR(ContentTop(), 100, 0.5);
    EXPECT_NEAR(RefRect(*content).x, 100, 0.01) << "the horizontal axis is off";

    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(ContentTop(), 100 - 450, 0.5);
    scroll->SetVerticalNormalizedPosition(3);
    EXPECT_NEAR(ContentTop(), 100, 0.5);
}

TEST_F(ScrollRectTest, InertiaGlidesAfterAFlingAndStopsAtTheEdge) {
    Drag(At(300, 450), At(300, 330), 3);  // quick, released while moving
    float released = ContentTop();
    EXPECT_LT(scroll->velocity().y, 0) << "moving up";
    Step();
    float next = ContentTop();
    EXPECT_LT(next, released) << "the content keeps moving up after the release";
    StepSeconds(5);
    EXPECT_NEAR(ContentTop(), 100 - 600, 0.5) << "the glide ends at the bottom edge";
    EXPECT_EQ(scroll->velocity().y, 0);

    // Holding still before letting go does not fling, and without inertia nothing glides.
    scroll->SetVerticalNormalizedPosition(1);
    Drag(At(300, 450), At(300, 330), 3, 20);
    float held = ContentTop();
    Step(10);
    EXPECT_NEAR(ContentTop(), held, 1);
    scroll->SetInertia(false);
    Drag(At(300, 450), At(300, 330), 3);
    held = ContentTop();
    Step(10);
    EXPECT_FLOAT_EQ(ContentTop(), held);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportIsClippedForPresses) {
    int clicks = 0;
    Node* far = Panel(content, "Far", {0, 800, 400, 100});
    far->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    Tap(At(300, 100 + 850));  // where the button is, below the viewport
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(0);  // its row now shows at 300..400
    Tap(At(300, 100 + 850 - 600));
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(ScrollRectTest, HorizontalContentClampsAndSmallContentStaysAtTheTopLeft) {
    scroll->SetHorizontal(true);
    content->rect().sizeDelta = {1200, 300};  // wider than the viewport, shorter than it
    Step();
    Drag(At(450, 300), At(-800, 100), 5, 30);  // far left and up
    EXPECT_NEAR(RefRect(*content).x, 100 - 800, 0.5);
    EXPECT_NEAR(ContentTop(), 100, 0.5) << "content shorter than the viewport does not scroll";
    EXPECT_NEAR(scroll->normalizedPosition().x, 1, 1e-4);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);

    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(RefRect(*content).x, 100 - 400, 0.5);
}

}  // namespace
