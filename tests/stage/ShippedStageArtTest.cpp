/*
 * Checks the art in the real content folder rather than files a test writes for itself. The
 * fixture brings up the engine and then points ContentRoot at VELMORA_CONTENT_DIR, so loads by
 * name in the test bodies resolve there. One test measures the listed background pictures; the
 * other sets a picture, shows the dust effect over it and compares two samples of the skeleton's
 * geometry to see that it animates.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/Resources.h"
#include "content/BackgroundSpineEffect.h"
#include "stage/BackgroundViewer.h"
#include "stage/SpineEffectViewer.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class ShippedStageArtTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
    }
};

TEST_F(ShippedStageArtTest, EveryBackgroundIsAPortraitScreenOrTwiceAsWide) {
    const auto names = Resources::List("Backgrounds", ".png");
    ASSERT_GE(names.size(), 5u);
    for (const std::string& file : names) {
        SCOPED_TRACE(file);
        // Listed names include the folder: "Backgrounds/OP_attic.png".
        const std::string name = file.substr(0, file.size() - 4);
        auto picture = Texture::Load(name);
        ASSERT_NE(picture, nullptr);
        const bool wide = name.ends_with("_wide");
        // A plain name must be 720 by 1280, while a name such as "OP_kitchen_night_wide" must be
        // 1440 by 1280.
        EXPECT_EQ(picture->width(), wide ? 1440 : 720);
        EXPECT_EQ(picture->height(), 1280);
    }
    // The loop above accepts whatever the folder holds, so a renamed or deleted picture would pass
    // there. These four are therefore loaded by name.
    for (const char* needed : {"OP_attic", "OP_Velmoras_house_day", "OP_kitchen_night_wide", "OP_Velmora_stair_night"})
        EXPECT_NE(Texture::Load(std::string("Backgrounds/") + needed), nullptr) << needed;
}

TEST_F(ShippedStageArtTest, TheDustEffectPlaysOverAPicture) {
    auto* viewer = MakeNode("Background")->AddComponent<BackgroundViewer>();
    auto* effects = MakeNode("Effects")->AddComponent<SpineEffectViewer>();
    effects->SetBackgroundViewer(viewer);
    viewer->SetBackground("OP_attic");
    effects->ShowEffect(BackgroundSpineEffect("DustMotes", "DustMotes"));
    ASSERT_NE(effects->ShownEffect(), nullptr);
    auto* skeleton = effects->ShownEffect()->GetComponent<SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(skeleton->valid());
    Step(60);
    const auto before = skeleton->WorldQuads();
    Step(60);
    const auto after = skeleton->WorldQuads();
    ASSERT_FALSE(after.empty());
    // Different quad counts already count as movement and keep the loop from running, so after[i]
    // is indexed only when both lists have the same length.
    bool moved = before.size() != after.size();
    for (size_t i = 0; !moved && i < before.size(); ++i)
        moved = before[i].quad.corners[0].x != after[i].quad.corners[0].x || before[i].quad.corners[0].y != after[i].quad.corners[0].y;
    EXPECT_TRUE(moved) << "the motes drift";
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

}  // namespace
