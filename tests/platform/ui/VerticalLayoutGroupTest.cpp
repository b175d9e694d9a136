#include "platform/ui/VerticalLayoutGroup.h"

#include <vector>

#include "WidgetFixture.h"

using namespace platform;

namespace {

// A 500 x 800 container at (100, 100) with padding 20 left, 30 right, 40 top, 50 bottom and
// spacing 10, holding children 200 x 100, 300 x 60 and 100 x 80.
class VerticalLayoutGroupTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        container = Box(canvasNode, "Choices", {100, 100, 500, 800});
        group = container->AddComponent<VerticalLayoutGroup>();
        group->SetPadding({20, 30, 40, 50});
        group->SetSpacing(10);
        a = Panel(container, "A", {0, 0, 200, 100});
        b = Panel(container, "B", {0, 0, 300, 60});
        c = Panel(container, "C", {0, 0, 100, 80});
        Step();
    }
    Node* container = nullptr;
    VerticalLayoutGroup* group = nullptr;
    Node *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(VerticalLayoutGroupTest, StacksFromTheTopAndClosesGapsWhenAChildIsDeactivated) {
    EXPECT_EQ(RefRect(*a), (Rect{120, 140, 200, 100}));
    EXPECT_EQ(RefRect(*b), (Rect{120, 250, 300, 60}));
    EXPECT_EQ(RefRect(*c), (Rect{120, 320, 100, 80}));

    b->SetActive(false);
    Step();
    EXPECT_EQ(RefRect(*c), (Rect{120, 250, 100, 80}));

    Node* d = Panel(container, "D", {0, 0, 150, 40});  // added last: goes below
    Step();
    EXPECT_EQ(RefRect(*d), (Rect{120, 340, 150, 40}));

    b->SetActive(true);
    Destroy(a);  // gone from the layout at once, freed at the end of the frame
    Step();
    EXPECT_EQ(RefRect(*b), (Rect{120, 140, 300, 60}));
    EXPECT_EQ(RefRect(*c), (Rect{120, 210, 100, 80}));
    EXPECT_EQ(RefRect(*d), (Rect{120, 300, 150, 40}));
}

TEST_F(VerticalLayoutGroupTest, AlignmentPlacesChildrenAndTheStack) {
    // Stack height 100 + 60 + 80 + 2 * 10 = 260 in an inner box 450 x 710 at (120, 140).
    struct Case {
        TextAnchor alignment;
        float aX, aY;  // where child A lands
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 120, 140},
        {TextAnchor::MiddleCenter, 120 + (450 - 200) / 2.0f, 140 + (710 - 260) / 2.0f},
        {TextAnchor::LowerRight, 120 + 450 - 200, 140 + 710 - 260},
    };
    for (const Case& k : cases) {
        group->SetChildAlignment(k.alignment);
        Step();
        Rect r = RefRect(*a);
        EXPECT_FLOAT_EQ(r.x, k.aX) << int(k.alignment);
        EXPECT_FLOAT_EQ(r.y, k.aY) << int(k.alignment);
        EXPECT_FLOAT_EQ(RefRect(*c).y, k.aY + 100 + 10 + 60 + 10) << int(k.alignment);
    }
}

TEST_F(VerticalLayoutGroupTest, ControlsWidthAndFitsItsHeightWhenAsked) {
    group->SetControlChildWidth(true);
    group->SetFitHeightToChildren(true);
    Step();
    EXPECT_EQ(RefRect(*b), (Rect{120, 250, 450, 60}));
    EXPECT_FLOAT_EQ(RefRect(*container).h, 40 + 260 + 50);

    c->rect().sizeDelta.y = 200;  // a child growing moves nothing else but the height
    Step();
    EXPECT_FLOAT_EQ(RefRect(*container).h, 40 + 380 + 50);
    EXPECT_EQ(RefRect(*c), (Rect{120, 320, 450, 200}));
}

}  // namespace
