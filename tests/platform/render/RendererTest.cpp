/*
 * Small scenes are drawn without a window and checked at chosen pixels, from placement, order and
 * blending to turned pictures. A second group watches how little is redrawn: it lets the scene
 * settle, changes something, steps once, and reads the renderer's counters or redrawn areas. Where
 * only part of the screen was redrawn, that image is read first and then compared with one made
 * after RequestRedraw. The pixel positions throughout follow from a 720 by 1280 screen at 100
 * pixels a world unit, except where a test changes the camera.
 */
#include <functional>

#include "RenderFixture.h"
#include "platform/render/RenderContext.h"
#include "platform/render/WorldDrawable.h"

using namespace platform;

namespace {

class RendererTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        StartHeadless();
        // 100 pixels a world unit, origin at the screen centre (360, 640).
        AddCamera(6.4f, {0, 0, 0, 1});
    }
};

TEST_F(RendererTest, SpriteLandsWhereTheCameraPutsIt) {
    // World y points up and image y down: 360 - 2 * 100 = 160 and 640 - 3 * 100 = 340. The square
    // covers 110..210 by 290..390.
    AddSprite("Red", Solid({1, 0, 0, 1}), {-2, 3, 0});  // centre (160, 340), 100 px square
    PixelImage img = Frame();
    EXPECT_TRUE(PixelIs(img, 160, 340, 255, 0, 0));
    // This point and the next lie just inside two opposite corners, and the three after them just
    // outside the left, right and top edges.
    EXPECT_TRUE(PixelIs(img, 111, 291, 255, 0, 0));
    EXPECT_TRUE(PixelIs(img, 208, 388, 255, 0, 0));
    EXPECT_TRUE(PixelIs(img, 108, 340, 0, 0, 0));
    EXPECT_TRUE(PixelIs(img, 212, 340, 0, 0, 0));
    EXPECT_TRUE(PixelIs(img, 160, 288, 0, 0, 0));
}

TEST_F(RendererTest, CameraPositionAndSizeMoveTheView) {
    AddSprite("Red", Solid({1, 0, 0, 1}), {0, 0, 0});
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->node().localPosition = {1, 0, 0};  // the sprite shows one unit left of centre
    PixelImage img = Frame();
    EXPECT_TRUE(PixelIs(img, 260, 640, 255, 0, 0));
    EXPECT_TRUE(PixelIs(img, 360, 640, 0, 0, 0));

    cam->node().localPosition = {0, 0, 0};
    DOOrthoSize(*cam, 3.2f, 0.5f);  // twice the zoom: the sprite covers 260..460
    // Runs past the half-second tween, so the size has settled on its end value before it is
    // compared.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 3.2f);
    img = Frame();
    EXPECT_TRUE(PixelIs(img, 265, 640, 255, 0, 0));
    // At 640 / 3.2 = 200 pixels a unit the sprite spans 540..740 down the screen, so this point is
    // just inside its top right corner.
    EXPECT_TRUE(PixelIs(img, 455, 545, 255, 0, 0));
    EXPECT_TRUE(PixelIs(img, 470, 640, 0, 0, 0));
}

struct OrderCase {
    int firstOrder, secondOrder;
    bool firstOnTop;
};

TEST_F(RendererTest, SortingOrderThenHierarchyDecidesWhatIsOnTop) {
    // On equal orders the sprite created second wins, and negative orders compare like any other
    // number.
    const OrderCase cases[] = {
        {0, 0, false}, {1, 0, true}, {0, 1, false}, {-1, -1, false}, {5, -3, true}, {-2, 7, false},
    };
    for (const OrderCase& c : cases) {
        Node* a = AddSprite("A", Solid({1, 0, 0, 1}), {0, 0, 0}, c.firstOrder);
        Node* b = AddSprite("B", Solid({0, 0, 1, 1}), {0, 0, 0}, c.secondOrder);
        PixelImage img = Frame();
        if (c.firstOnTop) EXPECT_TRUE(PixelIs(img, 360, 640, 255, 0, 0)) << c.firstOrder << " vs " << c.secondOrder;
        else EXPECT_TRUE(PixelIs(img, 360, 640, 0, 0, 255)) << c.firstOrder << " vs " << c.secondOrder;
        Destroy(a);
        Destroy(b);
        // A frame runs after the pair is destroyed, so the next case starts without them.
        Step();
    }
}

TEST_F(RendererTest, ColourAndAlphaBlendOverWhatIsBelow) {
    AddSprite("White", Solid({1, 1, 1, 1}), {0, 0, 0});
    Node* half = AddSprite("HalfRed", Solid({1, 0, 0, 1}), {0.5f, 0, 0}, 1);
    // White covers 310..410 and this sprite 360..460, so the row has a stretch of each alone and
    // one of both. Over white, green and blue fall to half of 255, about 128; over black, red
    // does.
    half->GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 0.5f});
    Node* tinted = AddSprite("Tinted", Solid({1, 1, 1, 1}), {-2, 0, 0});
    tinted->GetComponent<SpriteRenderer>()->SetColor({0, 1, 0, 1});
    PixelImage img = Frame();
    EXPECT_TRUE(PixelIs(img, 330, 640, 255, 255, 255));  // white alone
    EXPECT_TRUE(PixelIs(img, 390, 640, 255, 128, 128));  // half red over white
    EXPECT_TRUE(PixelIs(img, 430, 640, 128, 0, 0));      // half red over black
    EXPECT_TRUE(PixelIs(img, 160, 640, 0, 255, 0));      // white picture tinted green
}

TEST_F(RendererTest, RotationAndFlipTurnThePicture) {
    // Left half red, right half blue.
    std::vector<uint8_t> px(100 * 100 * 4);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t* p = &px[(y * 100 + x) * 4];
            // Green is never written and keeps the zero the vector was filled with.
            p[0] = x < 50 ? 255 : 0;
            p[2] = x < 50 ? 0 : 255;
            p[3] = 255;
        }
    auto halves = Texture::FromPixels(100, 100, px.data());
    Node* flipped = AddSprite("Flipped", halves, {-2, 0, 0});
    flipped->GetComponent<SpriteRenderer>()->SetFlipX(true);
    Node* turned = AddSprite("Turned", halves, {2, 0, 0});
    turned->localRotation = 90;  // counter-clockwise: the red half goes to the bottom
    PixelImage img = Frame();
    // The flipped sprite spans 110..210, so 135 is in its left half, which now shows the picture's
    // blue right half.
    EXPECT_TRUE(PixelIs(img, 135, 640, 0, 0, 255));
    EXPECT_TRUE(PixelIs(img, 185, 640, 255, 0, 0));
    EXPECT_TRUE(PixelIs(img, 560, 665, 255, 0, 0, 6));
    EXPECT_TRUE(PixelIs(img, 560, 615, 0, 0, 255, 6));
}

// A drawable that throws must not stop the frame.
class Throwing : public WorldDrawable {
public:
    void Draw(RenderContext& ctx) override {
        // The clip leaves a single pixel at the corner. If it stayed in force for the red sprite
        // in the test below, nothing would show at the screen's centre.
        ctx.PushClip({0, 0, 1, 1});  // left unbalanced on purpose
        throw std::runtime_error("broken drawable");
    }
};

TEST_F(RendererTest, AFailingDrawableIsReportedAndTheRestIsDrawn) {
    MakeNode("Broken")->AddComponent<Throwing>();
    AddSprite("Red", Solid({1, 0, 0, 1}), {0, 0, 0}, 1);
    PixelImage img = Frame();
    EXPECT_TRUE(PixelIs(img, 360, 640, 255, 0, 0));
    EXPECT_TRUE(log->ContainsSubstring("broken drawable"));
}

struct ChangeCase {
    const char* what;
    std::function<void(Node*, SpriteRenderer*)> change;
};

TEST_F(RendererTest, NothingIsRasterizedUntilSomethingChanges) {
    Node* n = AddSprite("Red", Solid({1, 0, 0, 1}), {0, 0, 0});
    auto* sprite = n->GetComponent<SpriteRenderer>();
    Renderer& r = app->renderer();
    // The first frames draw the new sprite; counting starts only once the scene is at rest.
    Step(2);
    // All cases act on one node and their effects add up, so the order matters: "reactivate"
    // changes something only because "deactivate" ran just before it.
    const ChangeCase cases[] = {
        {"move", [](Node* node, SpriteRenderer*) { node->localPosition.x += 0.25f; }},
        {"scale", [](Node* node, SpriteRenderer*) { node->localScale = {2, 2}; }},
        {"colour", [](Node*, SpriteRenderer* s) { s->SetColor({1, 1, 1, 0.5f}); }},
        {"picture pixels", [](Node*, SpriteRenderer* s) {
             std::vector<uint8_t> px(4 * 4 * 4, 255);
             // This alters the texture the sprite already holds, without calling any setter on the
             // sprite itself, and it still has to cause a redraw.
             s->sprite()->SetPixels(4, 4, px.data());
         }},
        {"deactivate", [](Node* node, SpriteRenderer*) { node->SetActive(false); }},
        {"reactivate", [](Node* node, SpriteRenderer*) { node->SetActive(true); }},
        {"explicit request", [](Node*, SpriteRenderer*) { RequestRedraw(); }},
    };
    for (const ChangeCase& c : cases) {
        uint64_t before = r.rasterizedFrames();
        Step(3);
        EXPECT_EQ(r.rasterizedFrames(), before) << "idle before " << c.what;
        c.change(n, sprite);
        Step();
        // Exactly one more: a change costs a single rasterized frame.
        EXPECT_EQ(r.rasterizedFrames(), before + 1) << c.what;
    }
    // Some of the idle steps were recorded and then not rasterized, which is what keeps the two
    // counters apart.
    EXPECT_GT(r.recordedFrames(), r.rasterizedFrames());
}

TEST_F(RendererTest, ScreenshotRoundTripsThroughPng) {
    AddSprite("Red", Solid({1, 0, 0, 1}), {-2, 3, 0});
    AddSprite("Blue", Solid({0, 0, 1, 0.5f}), {1, -1, 0});
    PixelImage shown = Frame();
    auto file = tempDir / "shot.png";
    // No step runs between Frame and this call, so the file holds the picture already in `shown`.
    // PNG loses nothing, which allows the exact comparison below.
    ASSERT_TRUE(app->SaveScreenshot(file));
    PixelImage read = PixelImage::LoadFile(file);
    ASSERT_EQ(read.width, 720);
    ASSERT_EQ(read.height, 1280);
    EXPECT_EQ(read.rgb, shown.rgb);

    std::vector<uint8_t> png = shown.EncodeToPNG();
    // The size is asserted first because the signature bytes are read by index.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');

    // A folder that does not exist gives false and a log line, not an exception.
    EXPECT_FALSE(app->SaveScreenshot(tempDir / "no such folder" / "shot.png"));
    EXPECT_TRUE(log->ContainsSubstring("Cannot write"));
}

TEST_F(RendererTest, WithoutACameraTheDefaultViewIsUsed) {
    Destroy(Camera::main());
    Step();
    // Origin at the centre, 5 units of half height: 128 pixels a unit.
    AddSprite("Red", Solid({1, 0, 0, 1}), {0, 0, 0});
    PixelImage img = Frame();
    // The sprite is one unit wide, so it reaches 64 pixels to each side of 360: 420 is inside and
    // 430 outside.
    EXPECT_TRUE(PixelIs(img, 360 + 60, 640, 255, 0, 0));
    EXPECT_TRUE(PixelIs(img, 360 + 70, 640, 0, 0, 0));
}

}  // namespace

namespace {

TEST_F(RendererTest, OnlyTheChangedAreaIsRedrawnAndTheResultMatchesAFullRedraw) {
    AddSprite("Back", Solid({0.2f, 0.3f, 0.4f, 1}, 720, 1280), {0, 0, 0});
    Node* moving = AddSprite("Moving", Solid({1, 0, 0, 0.5f}, 50, 50), {0, 0, 0}, 1);
    AddSprite("Still", Solid({0, 1, 0, 1}, 50, 50), {-2, 2, 0}, 2);
    Step(2);
    moving->localPosition = {1, -1, 0};  // from 335..385 x 615..665 to 435..485 x 715..765
    Step();
    Rect area = app->renderer().lastRedrawnArea();
    EXPECT_LE(area.x, 335);
    EXPECT_LE(area.y, 615);
    EXPECT_GE(area.x + area.w, 485);
    EXPECT_GE(area.y + area.h, 765);
    // The old and new places together span 150 by 150 pixels; the limit leaves some margin but is
    // far below the whole screen.
    EXPECT_LT(area.w * area.h, 200 * 200);
    // Read before the redraw request, while the screen is still old pixels with the changed area
    // drawn over them.
    PixelImage partial = app->renderer().ReadPixels();
    RequestRedraw();
    Step();
    EXPECT_EQ(app->renderer().lastRedrawnArea(), (Rect{0, 0, 720, 1280}));
    EXPECT_EQ(app->renderer().ReadPixels().rgb, partial.rgb);
}

}  // namespace

namespace {

// Small changes far apart are redrawn apart, not as one rectangle around both, and give the
// same picture as a full redraw.
TEST_F(RendererTest, ScatteredChangesRedrawSeparateSmallAreas) {
    AddSprite("Back", Solid({0.2f, 0.3f, 0.4f, 1}, 720, 1280), {0, 0, 0});
    Node* top = AddSprite("Top", Solid({1, 0, 0, 0.5f}, 20, 20), {-3, 5, 0}, 1);
    Node* bottom = AddSprite("Bottom", Solid({0, 1, 0, 0.75f}, 20, 20), {3, -5, 0}, 1);
    Step(2);
    // Each 20 pixel square moves by 10, so its old and new places together cover 30 by 20 or 20 by
    // 30 pixels. One rectangle around both squares would be 620 by 1020, far over the limit
    // checked below.
    top->localPosition.x += 0.1f;
    bottom->localPosition.y += 0.1f;
    Step();
    std::vector<Rect> areas = app->renderer().lastRedrawnAreas();
    // The count is asserted because two small areas are the point; the sum alone would also accept
    // a single one.
    ASSERT_EQ(areas.size(), 2u);
    float pixels = 0;
    for (const Rect& r : areas) pixels += r.w * r.h;
    EXPECT_LT(pixels, 2 * 40 * 40);
    PixelImage partial = app->renderer().ReadPixels();
    RequestRedraw();
    Step();
    EXPECT_EQ(app->renderer().ReadPixels().rgb, partial.rgb);
}

// A change nobody can see (off the screen) redraws nothing.
TEST_F(RendererTest, AChangeOffTheScreenRedrawsNothing) {
    // Twenty units right of centre is x = 2360 on a screen 720 wide, and the move to 2460 stays
    // outside too.
    Node* away = AddSprite("Away", Solid({1, 0, 0, 1}), {20, 0, 0});
    Step(2);
    uint64_t before = app->renderer().rasterizedFrames();
    away->localPosition.x += 1;
    Step();
    EXPECT_EQ(app->renderer().rasterizedFrames(), before);
}

// Turned pictures: the inside shows the picture, the corners of its bounding box do not, and
// a turned half-transparent picture blends over what is under it.
TEST_F(RendererTest, TurnedPicturesCoverTheirShapeAndBlend) {
    AddSprite("Back", Solid({0, 0, 1, 1}, 720, 1280), {0, 0, 0});
    Node* turned = AddSprite("Turned", Solid({1, 0, 0, 0.5f}, 200, 200), {0, 0, 0}, 1);
    turned->localRotation = 45;
    PixelImage img = Frame();
    EXPECT_TRUE(PixelIs(img, 360, 640, 128, 0, 127, 2));
    // Half the diagonal of a 200 pixel square is about 141, so 135 above the centre is inside and
    // 150 is outside. The point 90 left and 90 up is outside as well, since the two distances add
    // up to 180, more than 141.
    EXPECT_TRUE(PixelIs(img, 360, 640 - 135, 128, 0, 127, 2));  // inside its top corner
    EXPECT_TRUE(PixelIs(img, 360 - 90, 640 - 90, 0, 0, 255));  // bounding box corner: outside
    EXPECT_TRUE(PixelIs(img, 360, 640 - 150, 0, 0, 255));
}

}  // namespace

namespace {

// A change under an opaque picture (a speech bubble over a character) redraws the rest of the
// area and gives exactly the full redraw's picture; the picture on top may be a part of one
// whose other texels are transparent.
TEST_F(RendererTest, AChangeUnderAnOpaquePictureMatchesAFullRedraw) {
    AddSprite("Back", Solid({0.2f, 0.3f, 0.4f, 1}, 720, 1280), {0, 0, 0});
    std::vector<uint8_t> stripes(size_t(300) * 300 * 4);
    for (size_t i = 0; i < stripes.size(); i += 4) {
        // i / 4 is the texel's index, which splits into column and row. Colours change with both,
        // so a patch drawn even slightly out of place differs, and alpha 160 lets the backdrop
        // show through.
        const size_t x = i / 4 % 300, y = i / 4 / 300;
        stripes[i] = uint8_t(x * 37 % 256);
        stripes[i + 1] = uint8_t(y * 11 % 256);
        stripes[i + 2] = 90;
        stripes[i + 3] = 160;
    }
    Node* moving = AddSprite("Moving", Texture::FromPixels(300, 300, stripes.data(), "stripes"), {0, 0, 0}, 1);
    // This covers 300..500 by 570..770, on top of much of the moving picture, which starts at
    // 210..510 by 490..790.
    AddSprite("Cover", Solid({0, 1, 0, 1}, 200, 200), {0.4f, -0.3f, 0}, 2);
    std::vector<uint8_t> px(size_t(100) * 100 * 4, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (x >= 10 && x < 90 && y >= 10 && y < 90) {
                uint8_t* p = &px[(size_t(y) * 100 + x) * 4];
                p[0] = 250; p[1] = uint8_t(x); p[2] = uint8_t(y); p[3] = 255;
            }
    // Its opaque middle drawn alone, over the moving picture's path.
    class Part : public WorldDrawable {
    public:
        std::shared_ptr<Texture> picture;
        void Draw(RenderContext& context) override {
            // The last rectangle is the part to draw, as fractions of the picture: x, y, width and
            // height. From 0.1 for 0.8 of 100 texels is 10..90, exactly the opaque middle. The
            // target starts at a fraction of a pixel, so its edges do not fall on whole pixels.
            context.DrawTexture(picture, {300.3f, 520.6f, 160, 170}, Color::White(), {0.1f, 0.1f, 0.8f, 0.8f});
        }
    };
    Part* part = MakeNode("Part")->AddComponent<Part>();
    // The component is created without its picture, so it is given one before the first Step can
    // draw it.
    part->picture = Texture::FromPixels(100, 100, px.data(), "framed");
    part->SetSortingOrder(3);
    Step(2);
    for (int i = 0; i < 6; ++i) {
        // Each pass moves 13.7 pixels right and 7.1 down, so the picture meets the pixel grid at a
        // different offset every time.
        moving->localPosition.x += 0.137f;
        moving->localPosition.y -= 0.071f;
        Step();
        const PixelImage partial = app->renderer().ReadPixels();
        // Besides giving the image to compare with, the full redraw means the next pass starts
        // from a complete picture, so a mismatch belongs to the step named in the message.
        RequestRedraw();
        Step();
        ASSERT_EQ(app->renderer().ReadPixels().rgb, partial.rgb) << "step " << i;
    }
}

}  // namespace
