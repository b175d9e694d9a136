/*
 * Tests SkeletonAnimation as a component on a node: its time, its pose, its quads in world space
 * and what the Renderer draws from them. The fixture loads heroine.json from the test data folder;
 * the two drawing tests write their own small skeleton and images to tempDir and move the content
 * root there. Changes of skin or animation become visible through Advance(0) or an engine step,
 * and a picture needs DrawFrame() after that and before ReadPixels().
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/store/ContentRoot.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class SkeletonAnimationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set before Initialize, which finds "heroine.json" under the content root. The macro has
        // to be a string literal, as it is joined to the path by literal concatenation.
        ASSERT_TRUE(ContentRoot::Set(VELMORA_SOURCE_DIR "/tests/platform/skeleton/data"));
        node = MakeNode("Velmora");
        heroine = node->AddComponent<SkeletonAnimation>();
        ASSERT_TRUE(heroine->Initialize("heroine.json"));
    }
    // Reads the bone's local rotation, without its parents' part. The skeleton must have a bone
    // named "head", since the result of FindBone is used unchecked.
    float HeadRotation() { return heroine->skeleton()->FindBone("head")->local.rotation; }
    std::vector<std::string> DrawnImages() {
        std::vector<std::string> out;
        for (const auto& drawn : heroine->WorldQuads()) out.push_back(drawn.attachment->image);
        return out;
    }

    Node* node = nullptr;
    SkeletonAnimation* heroine = nullptr;
};

TEST_F(SkeletonAnimationTest, PlaysWithGameTimeEachFrame) {
    ASSERT_NE(heroine->state()->SetAnimation(0, "nod", true), nullptr);
    StepSeconds(0.5);
    EXPECT_NEAR(HeadRotation(), 95, 0.2);
    engine->SetTimeScale(0);
    // With a time scale of 0 these ten frames pass no game time, so the nod stays where half a
    // second had brought it.
    Step(10);
    EXPECT_NEAR(HeadRotation(), 95, 0.2);
}

TEST_F(SkeletonAnimationTest, ChangesShowTheSameFrameWhenAppliedAtOnce) {
    Step();
    Skin outfit("outfit");
    outfit.AddSkin(*heroine->skeletonData()->FindSkin("hair/long"));
    outfit.AddSkin(*heroine->skeletonData()->FindSkin("dress/red"));
    // The order counts: the skin is set first, so that the slots go back to their setup pose with
    // the new outfit in place, and the animation is applied on top.
    heroine->skeleton()->SetSkin(&outfit);
    heroine->skeleton()->SetSlotsToSetupPose();
    heroine->state()->SetAnimation(0, "happy", true);
    // Poses the skeleton with no time passing, so the new outfit and animation can be read without
    // waiting for the next frame.
    heroine->Advance(0);
    // Back to front, in slot order; "prop" shows nothing.
    EXPECT_EQ(DrawnImages(), (std::vector<std::string>{"Skeletons/Heroine/body.png", "Skeletons/Heroine/dress_red.png",
                                                      "Skeletons/Heroine/hair_long.png",
                                                      "Skeletons/Heroine/eyes_open.png"}));
    EXPECT_FLOAT_EQ(HeadRotation(), 120);
}

TEST_F(SkeletonAnimationTest, QuadsAreInWorldSpaceThroughTheNode) {
    node->localPosition = {1, 2, 0};
    heroine->SetColor({1, 1, 1, 0.5f});
    heroine->Advance(0);
    const auto quads = heroine->WorldQuads();
    ASSERT_FALSE(quads.empty());
    // body.png: 100 x 300 with its pivot at the bottom centre, on the body bone 100 up; 100
    // skeleton units a world unit.
    const Quad& body = quads[0].quad;
    // The bone's 100 units are 1 world unit, so the bottom edge is at 2 + 1 = 3 and the top, 300
    // units higher, at 6. The width of 1 lies evenly about x = 1, from 0.5 to 1.5.
    EXPECT_NEAR(body.corners[0].x, 0.5f, 1e-5);  // top-left
    EXPECT_NEAR(body.corners[0].y, 6.0f, 1e-5);
    EXPECT_NEAR(body.corners[2].x, 1.5f, 1e-5);  // bottom-right
    EXPECT_NEAR(body.corners[2].y, 3.0f, 1e-5);
    EXPECT_EQ(quads[0].color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(SkeletonAnimationTest, SkeletonsOfOneFileShareItsDataButNotTheirPose) {
    auto* twin = MakeNode("Twin")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(twin->Initialize("heroine.json"));
    // Compares identity and not content: both components must refer to the same loaded data.
    EXPECT_EQ(twin->skeletonData(), heroine->skeletonData());
    twin->state()->SetAnimation(0, "happy", true);
    heroine->state()->SetAnimation(0, "normal", true);
    Step();
    EXPECT_FLOAT_EQ(twin->skeleton()->FindBone("head")->local.rotation, 120);
    EXPECT_FLOAT_EQ(HeadRotation(), 100);
}

TEST_F(SkeletonAnimationTest, RefusedSkeletonLeavesTheComponentEmpty) {
    auto* other = MakeNode("Other")->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(other->Initialize("missing.json"));
    // A path that climbs out of the content root is refused just as a missing file is.
    EXPECT_FALSE(other->Initialize("../heroine.json"));
    EXPECT_FALSE(other->valid());
    EXPECT_TRUE(log->ContainsSubstring("SkeletonAnimation on Other: skeleton missing.json was refused"));
    Step();  // updating and drawing an empty skeleton is harmless
    EXPECT_TRUE(other->WorldQuads().empty());
}

TEST_F(SkeletonAnimationTest, DrawsEachSlotsImageBackToFront) {
    // A red square behind a smaller blue one, both centred on the node.
    auto square = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) {
        PixelImage image{4, 4, {}};
        for (int i = 0; i < 16; ++i) image.rgb.insert(image.rgb.end(), {r, g, b});
        std::filesystem::create_directories(tempDir / "Skeletons");
        // An ASSERT in a lambda returns from the lambda alone, so the test itself would run on
        // after a failed save. It also needs the lambda to return void.
        ASSERT_TRUE(image.SavePNG(tempDir / "Skeletons" / name));
    };
    square("back.png", 255, 0, 0);
    square("front.png", 0, 0, 255);
    std::ofstream(tempDir / "squares.json") << R"({"bones": [{"name": "root"}],
        "slots": [{"name": "back", "bone": "root", "attachment": "a"}, {"name": "front", "bone": "root", "attachment": "a"}],
        "skins": [{"name": "default", "attachments": {
            "back": {"a": {"image": "Skeletons/back.png", "width": 400, "height": 400}},
            "front": {"a": {"image": "Skeletons/front.png", "width": 200, "height": 200}}}}]})";
    // Moved after the fixture has loaded the heroine, so from here on names resolve in tempDir.
    ASSERT_TRUE(ContentRoot::Set(tempDir));
    // Hides the fixture's heroine, whose quads would otherwise be in the picture with the squares.
    node->SetActive(false);
    auto* squares = MakeNode("Squares")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(squares->Initialize("squares.json"));

    // 100 x 100 pixels without a camera: 10 pixels a world unit, the origin in the middle.
    Renderer renderer(100, 100);
    ASSERT_TRUE(renderer.ok());
    Step();
    renderer.DrawFrame();
    const PixelImage frame = renderer.ReadPixels();
    auto at = [&](int x, int y) {
        auto p = frame.At(x, y);
        return std::vector<int>{p.r, p.g, p.b};
    };
    // At 100 skeleton units a world unit and 10 pixels a world unit, the red square is 40 pixels
    // wide (30 to 70) and the blue one 20 (40 to 60). So 50 is blue, 65 and 35 are red, and 75 is
    // the black background.
    EXPECT_EQ(at(50, 50), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(50 + 15, 50), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(50, 50 - 15), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(50 + 25, 50), (std::vector<int>{0, 0, 0}));
}

TEST_F(SkeletonAnimationTest, ChangeOfOutfitFreesTheOldOutfitsPixelsAndCanDrawItAgain) {
    // One always-shown body and a dress slot whose image each outfit skin chooses.
    std::filesystem::create_directories(tempDir / "Skeletons");
    auto square = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) {
        PixelImage image{4, 4, {}};
        for (int i = 0; i < 16; ++i) image.rgb.insert(image.rgb.end(), {r, g, b});
        ASSERT_TRUE(image.SavePNG(tempDir / "Skeletons" / name));
    };
    square("body.png", 0, 255, 0);
    square("red.png", 255, 0, 0);
    square("blue.png", 0, 0, 255);
    std::ofstream(tempDir / "dressed.json") << R"({"bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "dress", "bone": "root", "attachment": "dress"}],
        "skins": [
          {"name": "default", "attachments": {"body": {"body": {"image": "Skeletons/body.png", "width": 400, "height": 400}}}},
          {"name": "red", "attachments": {"dress": {"dress": {"image": "Skeletons/red.png", "width": 200, "height": 200}}}},
          {"name": "blue", "attachments": {"dress": {"dress": {"image": "Skeletons/blue.png", "width": 200, "height": 200}}}}]})";
    ASSERT_TRUE(ContentRoot::Set(tempDir));
    node->SetActive(false);
    auto* dressed = MakeNode("Dressed")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(dressed->Initialize("dressed.json"));
    // The test keeps these handles to the end, so the textures themselves live on and pixelsHeld()
    // tells whether their pixels are in memory. This relies on Load giving the same texture that
    // the skeleton draws with.
    const auto body = Texture::Load("Skeletons/body.png");
    const auto red = Texture::Load("Skeletons/red.png");
    const auto blue = Texture::Load("Skeletons/blue.png");
    ASSERT_TRUE(body && red && blue);

    Renderer renderer(100, 100);
    ASSERT_TRUE(renderer.ok());
    // Held pixels are checked after the whole sequence: the skin is changed, a step updates the
    // component, and a frame is drawn with the new image.
    auto wear = [&](const char* skin) {
        ASSERT_TRUE(dressed->skeleton()->SetSkin(skin));
        Step();
        renderer.DrawFrame();
    };
    auto middle = [&] {
        auto p = renderer.ReadPixels().At(50, 50);
        return std::vector<int>{p.r, p.g, p.b};
    };
    struct Case {
        const char* skin;
        std::vector<int> shown;
        bool redHeld, blueHeld;
    };
    // Red comes twice: the third round must draw an image whose pixels were given up in the
    // second.
    for (const Case& c : {Case{"red", {255, 0, 0}, true, false}, Case{"blue", {0, 0, 255}, false, true},
                          Case{"red", {255, 0, 0}, true, false}}) {
        SCOPED_TRACE(c.skin);
        wear(c.skin);
        EXPECT_EQ(middle(), c.shown);
        EXPECT_EQ(red->pixelsHeld(), c.redHeld);
        EXPECT_EQ(blue->pixelsHeld(), c.blueHeld);
        EXPECT_TRUE(body->pixelsHeld());  // the default skin's image stays
        // Pixel 65 lies outside the dress (40 to 60) but inside the body (30 to 70), so green
        // there shows that the body is still drawn.
        EXPECT_EQ(renderer.ReadPixels().At(50 + 15, 50).g, 255);
    }
}

}  // namespace
