#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/store/ContentRoot.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class SkeletonAnimationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_SOURCE_DIR "/tests/platform/skeleton/data"));
        node = MakeNode("Velmora");
        heroine = node->AddComponent<SkeletonAnimation>();
        ASSERT_TRUE(heroine->Initialize("heroine.json"));
    }
    void TearDown() override {
        ContentRoot::Reset();
        EngineFixture::TearDown();
    }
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
    Step(10);
    EXPECT_NEAR(HeadRotation(), 95, 0.2);
}

TEST_F(SkeletonAnimationTest, ChangesShowTheSameFrameWhenAppliedAtOnce) {
    Step();
    Skin outfit("outfit");
    outfit.AddSkin(*heroine->skeletonData()->FindSkin("hair/long"));
    outfit.AddSkin(*heroine->skeletonData()->FindSkin("dress/red"));
    heroine->skeleton()->SetSkin(&outfit);
    heroine->skeleton()->SetSlotsToSetupPose();
    heroine->state()->SetAnimation(0, "happy", true);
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
    EXPECT_NEAR(body.corners[0].x, 0.5f, 1e-5);  // top-left
    EXPECT_NEAR(body.corners[0].y, 6.0f, 1e-5);
    EXPECT_NEAR(body.corners[2].x, 1.5f, 1e-5);  // bottom-right
    EXPECT_NEAR(body.corners[2].y, 3.0f, 1e-5);
    EXPECT_EQ(quads[0].color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(SkeletonAnimationTest, SkeletonsOfOneFileShareItsDataButNotTheirPose) {
    auto* twin = MakeNode("Twin")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(twin->Initialize("heroine.json"));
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
        ASSERT_TRUE(image.SavePNG(tempDir / "Skeletons" / name));
    };
    square("back.png", 255, 0, 0);
    square("front.png", 0, 0, 255);
    std::ofstream(tempDir / "squares.json") << R"({"bones": [{"name": "root"}],
        "slots": [{"name": "back", "bone": "root", "attachment": "a"}, {"name": "front", "bone": "root", "attachment": "a"}],
        "skins": [{"name": "default", "attachments": {
            "back": {"a": {"image": "Skeletons/back.png", "width": 400, "height": 400}},
            "front": {"a": {"image": "Skeletons/front.png", "width": 200, "height": 200}}}}]})";
    ASSERT_TRUE(ContentRoot::Set(tempDir));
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
    EXPECT_EQ(at(50, 50), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(50 + 15, 50), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(50, 50 - 15), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(50 + 25, 50), (std::vector<int>{0, 0, 0}));
}

}  // namespace
