/*
 * Checks how a skeleton is posed and dressed, using one heroine model that the tests share
 * read-only. Each test gets a fresh Skeleton and AnimationState over that model: an animation is
 * chosen on the state, Run advances it and writes the pose into the skeleton, and the test then
 * reads bones, slots or images. Skins work apart from this and decide which image stands behind a
 * slot's attachment name. Expected numbers come from heroine.json, so a change to the model
 * changes them too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonJson.h"

using namespace platform;

namespace {

// Reads the model once, on the first call, and hands the same const data to each later test. Load
// errors are therefore reported only in the test that runs first; if there is no data, the null
// check in SetUp stops the others before their bodies run.
std::shared_ptr<const SkeletonData> LoadHeroine() {
    static const auto data = [] {
        auto loaded = SkeletonJson::ReadFile(VELMORA_SOURCE_DIR "/tests/platform/skeleton/data/heroine.json",
                                             "heroine.json");
        for (const auto& error : loaded.errors) ADD_FAILURE() << error;
        return loaded.data;
    }();
    return data;
}

// The image a slot shows now, or "" when it shows nothing.
std::string ImageOf(const Skeleton& skeleton, const char* slot) {
    // GetAttachment takes the current skin into account, so a slot can hold an attachment name and
    // still give "" here.
    const Attachment* attachment = skeleton.GetAttachment(skeleton.data().FindSlotIndex(slot));
    return attachment ? attachment->image : "";
}

class SkeletonRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        data = LoadHeroine();
        ASSERT_NE(data, nullptr);
        skeleton = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
    }
    // Local rotation in degrees: 90 in the setup pose, to which "normal" adds 10 and "happy" 30.
    float HeadRotation() { return skeleton->FindBone("head")->local.rotation; }
    // One frame of the component: advance, pose.
    void Run(float seconds) {
        // Run(0) moves no time but still writes the pose, which is how tests see the state right
        // after a SetAnimation.
        state->Update(seconds);
        state->Apply(*skeleton);
    }

    LogCapture log;
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
};

TEST_F(SkeletonRuntime, NamesAreListedInDataOrder) {
    EXPECT_EQ(data->SkinNames(),
              (std::vector<std::string>{"default", "hair/long", "hair/short", "dress/red", "dress/blue"}));
    EXPECT_EQ(data->AnimationNames(), (std::vector<std::string>{"normal", "happy", "nod", "blink"}));
    EXPECT_EQ(data->FindSkin("dress/red")->name(), "dress/red");
    EXPECT_EQ(data->FindSkin("dress"), nullptr);
}

TEST_F(SkeletonRuntime, WorldTransformChainsParentBones) {
    // head: 200 up the body (itself 100 up the root), turned 90 degrees, scaled 2.
    const Bone& head = *skeleton->FindBone("head");
    // (10, 0) doubles to (20, 0), turns 90 degrees to (0, 20), and the two parent offsets 100 +
    // 200 lift it to y = 320.
    const Vec2 tip = head.LocalToSkeleton({10, 0});
    EXPECT_NEAR(tip.x, 0, 1e-4);
    EXPECT_NEAR(tip.y, 320, 1e-4);
    // An attachment hangs on its pivot: hair/long's pivot is at (5, 10) of the head.
    ASSERT_TRUE(skeleton->SetSkin("hair/long"));
    const Attachment* hair = skeleton->GetAttachment(data->FindSlotIndex("hair"));
    ASSERT_NE(hair, nullptr);
    const auto corners = hair->Corners();
    // Corners are relative to the bone, with y up: 40 and 80 are half the attachment's width and
    // height around the pivot.
    EXPECT_NEAR(corners[0].x, 5 - 40, 1e-4);   // top-left
    EXPECT_NEAR(corners[0].y, 10 + 80, 1e-4);
    EXPECT_NEAR(corners[2].x, 5 + 40, 1e-4);   // bottom-right
    EXPECT_NEAR(corners[2].y, 10 - 80, 1e-4);
}

TEST_F(SkeletonRuntime, CombinedSkinShowsEveryPartAndLaterPartsWin) {
    Skin outfit("outfit");
    outfit.AddSkin(*data->FindSkin("hair/long"));
    outfit.AddSkin(*data->FindSkin("dress/red"));
    {
        // The skeleton keeps its own copy: the caller's skin may go away right after.
        Skin temporary = outfit;
        skeleton->SetSkin(&temporary);
    }
    skeleton->SetSlotsToSetupPose();
    EXPECT_EQ(ImageOf(*skeleton, "hair"), "Skeletons/Heroine/hair_long.png");
    EXPECT_EQ(ImageOf(*skeleton, "dress"), "Skeletons/Heroine/dress_red.png");
    // Slots the outfit does not cover fall back to the default skin.
    EXPECT_EQ(ImageOf(*skeleton, "body"), "Skeletons/Heroine/body.png");
    EXPECT_EQ(ImageOf(*skeleton, "prop"), "");

    outfit.AddSkin(*data->FindSkin("hair/short"));
    // SetSkin alone is enough here: hair/short replaces hair/long for the same slot, while
    // dress/red, added earlier, stays.
    skeleton->SetSkin(&outfit);
    EXPECT_EQ(ImageOf(*skeleton, "hair"), "Skeletons/Heroine/hair_short.png");
    EXPECT_EQ(ImageOf(*skeleton, "dress"), "Skeletons/Heroine/dress_red.png");
}

TEST_F(SkeletonRuntime, WithoutSkinOnlyTheDefaultSkinShows) {
    EXPECT_EQ(ImageOf(*skeleton, "body"), "Skeletons/Heroine/body.png");
    EXPECT_EQ(ImageOf(*skeleton, "hair"), "");
    ASSERT_TRUE(skeleton->SetSkin("dress/blue"));
    EXPECT_EQ(ImageOf(*skeleton, "dress"), "Skeletons/Heroine/dress_blue.png");
    skeleton->SetSkin(nullptr);
    EXPECT_EQ(ImageOf(*skeleton, "dress"), "");
}

TEST_F(SkeletonRuntime, MissingSkinOrAnimationIsReportedAndChangesNothing) {
    ASSERT_TRUE(skeleton->SetSkin("hair/long"));
    TrackEntry* normal = state->SetAnimation(0, "normal", true);
    ASSERT_NE(normal, nullptr);

    EXPECT_FALSE(skeleton->SetSkin("hair/blond"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeleton heroine.json: no skin named \"hair/blond\""));
    EXPECT_EQ(ImageOf(*skeleton, "hair"), "Skeletons/Heroine/hair_long.png");

    EXPECT_EQ(state->SetAnimation(0, "angry", true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeleton heroine.json: no animation named \"angry\""));
    // The animation exists but track 1 is refused, so the call gives null and track 0 plays on.
    EXPECT_EQ(state->SetAnimation(1, "happy", true), nullptr);
    EXPECT_EQ(state->GetCurrent(0), normal);

    EXPECT_FALSE(skeleton->SetAttachment("tail", "tail"));
    Run(0);
    EXPECT_FLOAT_EQ(HeadRotation(), 90 + 10);
}

TEST_F(SkeletonRuntime, AnimationChangeBlendsOverItsMixDuration) {
    state->SetAnimation(0, "normal", true);  // head +10
    Run(0.3f);
    TrackEntry* happy = state->SetAnimation(0, "happy", true);  // head +30, moved, body scaled
    ASSERT_NE(happy, nullptr);
    happy->SetMixDuration(1);

    Run(0);
    EXPECT_FLOAT_EQ(HeadRotation(), 100);
    // Half of the 1 s mix: the head is midway from 100 to 120, and values that only "happy" moves
    // are midway from the setup pose, so a body scale going from 1 to 1.5 gives 1.25.
    Run(0.5f);
    EXPECT_FLOAT_EQ(HeadRotation(), 110);
    EXPECT_FLOAT_EQ(skeleton->FindBone("head")->local.x, 2);
    EXPECT_FLOAT_EQ(skeleton->FindBone("body")->local.scaleX, 1.25f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(HeadRotation(), 120);
    EXPECT_FLOAT_EQ(skeleton->FindBone("body")->local.scaleX, 1.5f);
    EXPECT_EQ(happy->MixingFrom(), nullptr);

    // Back to "normal" at once: bones only "happy" moved return to the setup pose.
    state->SetAnimation(0, "normal", true);
    Run(0);
    EXPECT_FLOAT_EQ(HeadRotation(), 100);
    EXPECT_FLOAT_EQ(skeleton->FindBone("head")->local.x, 0);
    EXPECT_FLOAT_EQ(skeleton->FindBone("body")->local.scaleX, 1);
}

TEST_F(SkeletonRuntime, SwitchingAgainDuringAMixBlendsFromTheMixedPose) {
    state->SetAnimation(0, "normal", true);
    state->SetAnimation(0, "happy", true)->SetMixDuration(1);
    Run(0.5f);
    ASSERT_FLOAT_EQ(HeadRotation(), 110);
    state->SetAnimation(0, "normal", true)->SetMixDuration(1);
    // At the start of the mix the new entry shows just what it mixes from, the half-done mix at
    // 110, rather than "happy" at 120.
    Run(0);
    EXPECT_FLOAT_EQ(HeadRotation(), 110);  // no jump
    Run(0.5f);
    // Halfway from the (now fully "happy") older mix, 120, back to "normal", 100.
    EXPECT_FLOAT_EQ(HeadRotation(), 110);
    Run(0.5f);
    EXPECT_FLOAT_EQ(HeadRotation(), 100);
}

TEST_F(SkeletonRuntime, LoopingWrapsAndOnceHoldsTheEnd) {
    struct Case {
        bool loop;
        float played;
        float headOffset;
        float bodyY;  // stepped: 0 until 0.5 s, then 8
    };
    // "nod" lasts 1 s and turns the head 10 degrees evenly. Looping, 3.5 s is 0.5 s into the
    // fourth pass: 5 degrees, and the step to 8 counts from exactly 0.5 s. Played once, 1.25 s
    // holds the end at 10 degrees.
    const Case cases[] = {
        {true, 0.25f, 2.5f, 0},  {true, 0.75f, 7.5f, 8},  {true, 1.25f, 2.5f, 0},
        {true, 3.5f, 5.0f, 8},   {false, 1.25f, 10.0f, 8}, {false, 0.4f, 4.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " after " << c.played << " s");
        // Setting the same animation anew restarts it at 0 s, so the times of the cases do not add
        // up.
        TrackEntry* nod = state->SetAnimation(0, "nod", c.loop);
        Run(c.played);
        EXPECT_NEAR(HeadRotation(), 90 + c.headOffset, 1e-4);
        EXPECT_NEAR(skeleton->FindBone("body")->local.y, 100 + c.bodyY, 1e-4);
        EXPECT_EQ(nod->IsComplete(), !c.loop && c.played >= 1);
    }
}

TEST_F(SkeletonRuntime, AttachmentTimelineSwitchesSlotsAtTheirTimes) {
    state->SetAnimation(0, "blink", true);
    struct Case {
        float step;
        const char* eyes;
    };
    // Before the first key the slot shows its setup attachment; null hides it; it loops.
    const Case cases[] = {{0.25f, "Skeletons/Heroine/eyes_open.png"}, {0.5f, "Skeletons/Heroine/eyes_closed.png"},
                          {0.8f, ""}, {0.5f, "Skeletons/Heroine/eyes_open.png"}, {0.5f, "Skeletons/Heroine/eyes_closed.png"}};
    float at = 0;
    for (const Case& c : cases) {
        at += c.step;
        SCOPED_TRACE(testing::Message() << "at " << at << " s");
        Run(c.step);
        // At 2.05 s the loop has begun again: the slot must return to its setup attachment and not
        // stay hidden by the null key of the pass before.
        EXPECT_EQ(ImageOf(*skeleton, "eyes"), c.eyes);
    }
    // A new animation without attachment keys puts the slot back to its setup attachment.
    state->SetAnimation(0, "normal", true);
    Run(0);
    EXPECT_EQ(ImageOf(*skeleton, "eyes"), "Skeletons/Heroine/eyes_open.png");
}

TEST_F(SkeletonRuntime, SetupPoseResetRestoresBonesSlotsAndColours) {
    state->SetAnimation(0, "happy", true);
    Run(0.1f);
    Slot& hair = *skeleton->FindSlot("hair");
    // The tint is the slot's setup colour, so a reset must bring back this value rather than
    // white.
    EXPECT_EQ(hair.color, (Color{1, 0, 0, 128.0f / 255.0f}));
    hair.color = Color::White();
    ASSERT_TRUE(skeleton->SetAttachment("eyes", "eyes-closed"));
    ASSERT_TRUE(skeleton->SetAttachment("dress", ""));

    skeleton->SetSlotsToSetupPose();
    EXPECT_EQ(skeleton->FindSlot("eyes")->attachment, "eyes-open");
    // Checks the name and not the image: no skin is set, so the dress would show nothing either
    // way.
    EXPECT_EQ(skeleton->FindSlot("dress")->attachment, "dress");
    EXPECT_EQ(hair.color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_FLOAT_EQ(HeadRotation(), 120);  // slots only

    skeleton->SetBonesToSetupPose();
    // bones()[2] is the head, so this relies on the bone order in heroine.json.
    EXPECT_EQ(skeleton->FindBone("head")->local, data->bones()[2].setup);
}

}  // namespace
