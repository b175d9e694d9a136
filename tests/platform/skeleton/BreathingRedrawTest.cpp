// The heroine breathing on a background: each frame she is posed again redraws only part of the
// screen, and what it leaves on screen is exactly what drawing the whole frame gives.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/RenderFixture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/Skin.h"

using namespace platform;

namespace {

class BreathingRedrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        StartHeadless();
        AddCamera(6.4f, {0, 0, 0, 1});
        auto background = Texture::Load("Backgrounds/OP_attic");
        ASSERT_NE(background, nullptr);
        AddSprite("Background", background, {0, 0, 0});
        Node* node = MakeNode("Velmora");
        node->localPosition = {0, -3.2f, 0};
        heroine = node->AddComponent<SkeletonAnimation>();
        heroine->SetSortingOrder(1);
        heroine->SetIdleRate(true);
        ASSERT_TRUE(heroine->Initialize("Skeletons/Velmora.json"));
        outfit = std::make_unique<Skin>("outfit");
        for (const char* part : {"body", "face", "hair/long", "dress/red", "necklace"}) {
            const Skin* skin = heroine->skeletonData()->FindSkin(part);
            ASSERT_NE(skin, nullptr) << part;
            outfit->AddSkin(*skin);
        }
        heroine->skeleton()->SetSkin(outfit.get());
        heroine->skeleton()->SetSlotsToSetupPose();
        ASSERT_NE(heroine->state()->SetAnimation(0, "normal", true), nullptr);
    }
    // The screen as a whole redraw of the same recording leaves it.
    PixelImage WholeRedraw() {
        app->renderer().RequestRedraw();
        app->renderer().DrawFrame();
        return app->renderer().ReadPixels();
    }

    SkeletonAnimation* heroine = nullptr;
    std::unique_ptr<Skin> outfit;
};

TEST_F(BreathingRedrawTest, EachFrameRedrawsPartOfHerAndMatchesAWholeRedraw) {
    Step(3);
    // Where she lies on screen.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& drawn : heroine->WorldQuads())
        for (const Vec2& corner : drawn.quad.corners) {
            const Vec2 p{corner.x * 100 + 360, 640 - corner.y * 100};
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
    const double herArea = double(x1 - x0) * double(y1 - y0);
    ASSERT_GT(herArea, 200.0 * 400.0);
    double redrawn = 0;
    int frames = 0;
    // Frames across a whole breath, including its turn and a blink.
    for (int frame = 0; frame < 250; ++frame) {
        const uint64_t before = app->renderer().rasterizedFrames();
        Step();
        if (app->renderer().rasterizedFrames() == before) continue;
        ++frames;
        for (const Rect& r : app->renderer().lastRedrawnAreas()) redrawn += double(r.w) * r.h;
        const PixelImage partial = app->renderer().ReadPixels();
        if (frame % 5 == 0 || frame > 180) {  // the blink falls late in the breath
            ASSERT_EQ(partial.rgb, WholeRedraw().rgb) << "frame " << frame;
        }
    }
    // Her idle loop is drawn 12 times a second, every fifth of these frames.
    ASSERT_NEAR(frames, 250 / 5, 2);
    // Her body only changes size a little: most of it keeps its pixels.
    EXPECT_LT(redrawn / frames, 0.8 * herArea);
}

// At every moment she is posed, the loop drawn 12 times a second shows exactly what posing her
// on every frame shows at that moment (her blink included), and between those moments nothing
// is drawn; a catch-up (as before a screenshot) shows the moment itself.
TEST_F(BreathingRedrawTest, HerHeldLoopShowsTheFullRatePictureOfEachMomentSheIsPosed) {
    auto restart = [&] {
        ASSERT_TRUE(heroine->Initialize("Skeletons/Velmora.json"));
        heroine->skeleton()->SetSkin(outfit.get());
        heroine->skeleton()->SetSlotsToSetupPose();
        ASSERT_NE(heroine->state()->SetAnimation(0, "normal", true), nullptr);
    };
    constexpr int frames = 250;  // past her blink, 3.1 to 3.22 s in
    SkeletonAnimation::SetIdleAtFullRate(true);
    restart();
    std::vector<std::vector<uint8_t>> full;
    for (int frame = 0; frame < frames; ++frame) full.push_back(Frame().rgb);
    ASSERT_NE(full[30], full[90]);  // she does move

    SkeletonAnimation::SetIdleAtFullRate(false);
    restart();
    int posed = 0, inBlink = 0;
    std::vector<uint8_t> last;
    for (int frame = 0; frame < frames; ++frame) {
        const uint64_t before = app->renderer().rasterizedFrames();
        const PixelImage shown = Frame();
        if (frame > 0 && app->renderer().rasterizedFrames() == before) {
            ASSERT_EQ(shown.rgb, last) << "frame " << frame;
            if (frame % 7 == 0) {
                // A picture taken now shows this very moment.
                EXPECT_TRUE(heroine->CatchUp());
                app->renderer().DrawFrame();
                ASSERT_EQ(app->renderer().ReadPixels().rgb, full[size_t(frame)]) << "caught up at frame " << frame;
                EXPECT_FALSE(heroine->CatchUp());
            }
        } else {
            ASSERT_EQ(shown.rgb, full[size_t(frame)]) << "frame " << frame;
            ++posed;
            if (frame >= 186 && frame <= 193) ++inBlink;
        }
        last = app->renderer().ReadPixels().rgb;
    }
    EXPECT_GE(inBlink, 1);
    EXPECT_GT(posed, 0);
}

// A skeleton not set to the idle rate (an effect over the background) is posed and drawn on
// every frame, and its changes are not told apart as idle motion.
TEST_F(BreathingRedrawTest, ASkeletonNotSetToTheIdleRateMovesEveryFrame) {
    heroine->SetIdleRate(false);
    Step(3);
    for (int frame = 0; frame < 20; ++frame) {
        const uint64_t before = app->renderer().rasterizedFrames();
        Step();
        ASSERT_EQ(app->renderer().rasterizedFrames(), before + 1) << "frame " << frame;
        EXPECT_FALSE(app->renderer().lastChangeWasIdleMotion());
    }
    EXPECT_FALSE(heroine->CatchUp());
}

// Only her breath moving is told apart (a window shows it at a lower rate); her moving on the
// stage, a new emotion or another picture changing with it is not.
TEST_F(BreathingRedrawTest, TheRendererTellsABreathAloneFromOtherChanges) {
    Node* lamp = AddSprite("Lamp", Solid({1, 0.8f, 0.2f, 1}, 40, 40), {2, 4, 0}, 2);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool idleOnly;
    };
    const Case cases[] = {
        {"her breath", [] {}, true},
        {"she moves", [&] { heroine->node().localPosition.x += 0.05f; }, false},
        {"a new emotion", [&] { heroine->state()->SetAnimation(0, "smiling", true); }, false},
        {"the lamp moves too", [&] { lamp->localPosition.x += 0.05f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Step(30);  // what the case before set moving settles
        c.change();
        // The first frame drawn after the change.
        const uint64_t before = app->renderer().rasterizedFrames();
        for (int frame = 0; frame < 8 && app->renderer().rasterizedFrames() == before; ++frame) Step();
        ASSERT_GT(app->renderer().rasterizedFrames(), before);
        EXPECT_EQ(app->renderer().lastChangeWasIdleMotion(), c.idleOnly);
    }
}

}  // namespace
