/*
 * Tests how UI rectangles are worked out, from the plain arithmetic up to nodes nested under a
 * canvas. The first test calls the rectangle function directly with a table of layouts and needs
 * no scene. The fixture tests then set a screen size, which gives the canvas its scale, and read
 * the resulting screen rectangles through the node tree.
 */
#include <cmath>

#include "platform/render/RenderFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayoutMath.h"

using namespace platform;

namespace {

// Builds a layout in one expression for the table below; pos and size are in reference units,
// before the canvas scale.
RectLayout Layout(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectLayout l;
    l.anchorMin = aMin;
    l.anchorMax = aMax;
    l.pivot = pivot;
    l.anchoredPosition = pos;
    l.sizeDelta = size;
    return l;
}

TEST(RectLayoutMath, ChildRectFromAnchorsPivotSizeAndPosition) {
    struct Case { const char* what; RectLayout layout; Rect parent; float scale; Rect expected; };
    const Rect screen{0, 0, 720, 1280};
    // The size is the anchor span times the parent's size, plus sizeDelta times the scale. The
    // pivot point lies at that same fraction between the anchors, moved by the position times the
    // scale. In the scaled case the width is 100 * 2 = 200 and x is 360 + 10 * 2 - 0.5 * 200 =
    // 280. In the offset parent the width is 0.5 * 400 = 200 and x is 100 + 200 - 100 = 200.
    const Case cases[] = {
        {"centred", Layout({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}), screen, 1, {310, 615, 100, 50}},
        {"stretched with margins", Layout({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}), screen, 1, {10, 20, 700, 1240}},
        {"top-left corner", Layout({0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 100}), screen, 1, {30, 40, 100, 100}},
        {"bottom-right corner", Layout({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}), screen, 1, {660, 1220, 50, 50}},
        {"scaled canvas", Layout({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 0}, {100, 50}), screen, 2, {280, 590, 200, 100}},
        {"horizontal stretch in an offset parent", Layout({.25f, .5f}, {.75f, .5f}, {.5f, 0}, {0, 0}, {0, 60}),
         {100, 200, 400, 400}, 1, {200, 400, 200, 60}},
    };
    for (const Case& c : cases) {
        Rect r = RectLayoutMath::ChildRect(c.layout, c.parent, c.scale);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.what;
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.what;
    }
}

class CanvasLayoutTest : public RenderFixture {};

TEST_F(CanvasLayoutTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    Canvas* canvas = MakeNode("Canvas")->AddComponent<Canvas>();
    struct Case { int w, h; float match, scale; };
    // At 1080 x 2400 the width ratio is 1080 / 720 = 1.5 and the height ratio 2400 / 1280 = 1.875.
    // Match 0 takes the first, 1 the second, and 0.5 their geometric mean, about 1.6771; a plain
    // average would give 1.6875 and fail the tolerance.
    const Case cases[] = {
        {720, 1280, 0.5f, 1}, {1080, 1920, 0.5f, 1.5f}, {360, 640, 0, 0.5f},
        {1080, 2400, 0, 1.5f}, {1080, 2400, 1, 1.875f}, {1080, 2400, 0.5f, std::sqrt(1.5f * 1.875f)},
    };
    for (const Case& c : cases) {
        // The same canvas is kept for all rows, so its scale must follow both a new screen size
        // and a new match value.
        Screen::SetSize(c.w, c.h);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(CanvasLayoutTest, NestedNodesAndScalesPlaceTheScreenRect) {
    Screen::SetSize(1440, 2560);  // twice the reference
    Canvas* canvas = MakeNode("Canvas")->AddComponent<Canvas>();
    Node* panel = AddRect(&canvas->node(), "Panel", {360, 640}, {400, 200});  // ref 160..560 x 540..740
    Node* plain = panel->CreateChild("Plain");                                 // no layout: the panel's rect
    Node* icon = AddRect(plain, "Icon", {50, 50}, {40, 40});                  // ref 190..230 x 570..610
    EXPECT_EQ(RectLayoutMath::ScreenRect(*panel), (Rect{320, 1080, 800, 400}));
    EXPECT_EQ(RectLayoutMath::ScreenRect(*plain), (Rect{320, 1080, 800, 400}));
    EXPECT_EQ(RectLayoutMath::ScreenRect(*icon), (Rect{380, 1140, 80, 80}));

    // The panel's centre is (720, 1280) on screen and stays put. The icon shrinks towards that
    // point and not its own centre: its x goes from 380 to 720 - 340 / 2 = 550.
    panel->localScale = {0.5f, 0.5f};  // about the panel's centre
    EXPECT_EQ(RectLayoutMath::ScreenRect(*panel), (Rect{520, 1180, 400, 200}));
    EXPECT_EQ(RectLayoutMath::ScreenRect(*icon), (Rect{550, 1210, 40, 40}));
    // Local units count from the icon's top-left corner. Canvas scale 2 times panel scale 0.5 is
    // 1, so 20 screen pixels are 20 local units.
    Vec2 local = RectLayoutMath::ScreenToLocal(*icon, {570, 1230});
    EXPECT_FLOAT_EQ(local.x, 20);
    EXPECT_FLOAT_EQ(local.y, 20);

    // A node with no canvas above it has no place on screen and gives an empty rectangle.
    EXPECT_EQ(RectLayoutMath::ScreenRect(*MakeNode("Loose")), Rect{});
}

}  // namespace
