/*
 * Drives a carousel with simulated drags and taps and checks which page it settles on, where its
 * content lies and which events it raises. The fixture records page changes and button clicks in
 * two lists, so a test can see both what was raised and how often. Pages are 720 wide, which puts
 * the content at -720 times the page once a snap has ended. Tests that measure a resting position
 * after a drag let a second pass first.
 */
#include "platform/ui/Carousel.h"

#include <vector>

#include "platform/core/Button.h"
#include "WidgetFixture.h"

using namespace platform;

namespace {

// A full-width carousel (720 reference pixels) of three pages, each a full-page button.
class CarouselTest : public WidgetFixture {
protected:
    // The base SetUp must run first, since canvasNode comes from it. The pages start at 10 x 10 on
    // purpose: the carousel has to give them the size of its viewport. The closing Step runs a
    // frame before a test measures or touches anything.
    void SetUp() override {
        WidgetFixture::SetUp();
        Node* root = Box(canvasNode, "Carousel", {0, 200, 720, 600});
        carousel = root->AddComponent<Carousel>();
        for (int i = 0; i < 3; ++i) {
            Node* page = Panel(carousel->content(), "Book " + std::to_string(i), {0, 0, 10, 10});
            page->AddComponent<Button>()->onClick.Add([this, i] { clicked.push_back(i); });
        }
        carousel->onPageChanged.Add([this](int p) { changes.push_back(p); });
        Step();
    }
    float ContentX() const { return RefRect(*carousel->content()).x; }
    Carousel* carousel = nullptr;
    std::vector<int> changes, clicked;
};

TEST_F(CarouselTest, PagesLieSideBySideAtTheViewportWidth) {
    std::vector<Node*> pages = carousel->Pages();
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RefRect(*pages[size_t(i)]), (Rect{720.0f * float(i), 200, 720, 600}));
}

TEST_F(CarouselTest, SwipePastTheThresholdMovesOnePageAndRaisesOnce) {
    Drag(At(600, 500), At(300, 500), 6, 10);  // 300 of 720, slowly
    EXPECT_EQ(carousel->currentPage(), 1);
    EXPECT_EQ(changes, std::vector<int>{1});
    // The page number changes at release while the content is still moving, so the event comes
    // before the snap ends; the second look at changes shows that its end raises nothing more.
    EXPECT_TRUE(carousel->snapping());
    StepSeconds(1);
    EXPECT_FALSE(carousel->snapping());
    EXPECT_NEAR(ContentX(), -720, 0.01);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_TRUE(clicked.empty()) << "a swipe is not a tap";
}

TEST_F(CarouselTest, ShortSlowDragSnapsBackWithoutRaising) {
    // 100 of 720 is too short to turn the page at this speed. The next test drags the same
    // distance faster and does turn it, so speed alone makes the difference.
    Drag(At(500, 500), At(400, 500), 4, 10);
    EXPECT_LT(ContentX(), 0) << "the pages followed the finger";
    StepSeconds(1);
    EXPECT_EQ(carousel->currentPage(), 0);
    EXPECT_NEAR(ContentX(), 0, 0.01);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(clicked.empty());
}

TEST_F(CarouselTest, FastFlickMovesOnePageEvenWhenShort) {
    Drag(At(500, 500), At(400, 500), 2);  // 100 in two frames, released at once
    EXPECT_EQ(carousel->currentPage(), 1);
    // Starts without waiting for the first snap to end, so a new flick must work from the page
    // just chosen.
    Drag(At(200, 500), At(300, 500), 2);  // back
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(CarouselTest, TapReachesTheButtonOnTheCurrentPage) {
    carousel->SetPage(2, false);
    Step();
    Tap(At(360, 500));
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(carousel->currentPage(), 2);
}

TEST_F(CarouselTest, EndsClampAndSetPageRaisesOnlyOnChange) {
    Drag(At(200, 500), At(600, 500), 4, 10);  // right on the first page: nowhere to go
    StepSeconds(1);
    EXPECT_EQ(carousel->currentPage(), 0);
    EXPECT_NEAR(ContentX(), 0, 0.01);

    // 9 is clamped to the last page, 2, and raises once; asking for 2 again is no change and
    // raises nothing. Without animation the content is at -2 * 720 = -1440 at once, with no Step.
    carousel->SetPage(9, false);
    carousel->SetPage(2, true);
    EXPECT_EQ(carousel->currentPage(), 2);
    EXPECT_NEAR(ContentX(), -1440, 0.01);
    Drag(At(600, 500), At(100, 500), 4, 10);  // left on the last page
    EXPECT_EQ(carousel->currentPage(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(CarouselTest, RemovingPagesRelaysOutAndClampsTheCurrentPage) {
    carousel->SetPage(2, false);
    // An inactive page no longer counts, so two are left and the current page falls from 2 to 1.
    // That forced move raises onPageChanged like any other, and the content lands at -720 with no
    // snap to wait for.
    carousel->Pages()[2]->SetActive(false);
    Step();
    EXPECT_EQ(carousel->pageCount(), 2);
    EXPECT_EQ(carousel->currentPage(), 1);
    EXPECT_NEAR(ContentX(), -720, 0.01);
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

}  // namespace
