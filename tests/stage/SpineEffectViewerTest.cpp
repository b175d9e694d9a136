/*
 * Tests how a skeleton effect is attached to the background picture, replaced and taken away. The
 * fixture wires the effect viewer to the background viewer and registers two small node templates,
 * so most tests need no skeleton files. Showing an effect puts a copy under the background node,
 * and a change of picture, signalled by the background viewer, removes it. Removal is deferred: a
 * dropped copy stays a child, marked as being destroyed, until a later step, and the tests have to
 * allow for that.
 */
#include <gtest/gtest.h>

#include "platform/skeleton/SkeletonAnimation.h"
#include "stage/BackgroundFixture.h"
#include "content/BackgroundSpineEffect.h"
#include "stage/SpineEffectViewer.h"

using platform::Node;

namespace {

class SpineEffectViewerTest : public BackgroundFixture {
protected:
    void SetUp() override {
        BackgroundFixture::SetUp();
        effects = MakeNode("Effects")->AddComponent<SpineEffectViewer>();
        effects->SetBackgroundViewer(viewer);
        for (const char* name : {"Dust", "Rain"})
            effects->templates().Register(name, [name](Node& n) { n.CreateChild(std::string(name) + " drop"); });
        viewer->SetBackground("Attic");
    }
    // Effect copies under the background, by name.
    std::vector<std::string> Copies() const {
        std::vector<std::string> out;
        for (int i = 0; i < backgroundNode->childCount(); ++i)
            if (!backgroundNode->child(i)->IsDestroying()) out.push_back(backgroundNode->child(i)->name());
        return out;
    }

    SpineEffectViewer* effects = nullptr;
    const BackgroundSpineEffect dust{"Dust", "Dust"};
    const BackgroundSpineEffect rain{"Rain", "Rain", platform::Vec3{1.5f, -2.0f, 0}};
};

TEST_F(SpineEffectViewerTest, AnEffectIsCopiedOntoThePictureOnceAndPlaced) {
    effects->ShowEffect(rain);
    ASSERT_NE(effects->ShownEffect(), nullptr);
    EXPECT_EQ(effects->ShownEffect()->parent(), backgroundNode);
    EXPECT_EQ(effects->ShownEffect()->name(), "Rain");
    EXPECT_NE(effects->ShownEffect()->FindChild("Rain drop"), nullptr) << "built from its template";
    EXPECT_EQ(effects->ShownEffect()->localPosition, (platform::Vec3{1.5f, -2.0f, 0}));

    // The second show must be recognised as the same effect; a fresh copy would leave two "Rain"
    // nodes, or one replaced for no reason.
    effects->ShowEffect(rain);
    EXPECT_EQ(Copies(), std::vector<std::string>{"Rain"}) << "an effect already shown is not copied again";
}

TEST_F(SpineEffectViewerTest, ADifferentEffectReplacesTheShownOne) {
    effects->ShowEffect(dust);
    Node* first = effects->ShownEffect();
    effects->ShowEffect(rain);
    // The old pointer can still be read here because no step has run since the replacement; the
    // node is marked but not yet freed.
    EXPECT_TRUE(first->IsDestroying());
    EXPECT_EQ(Copies(), std::vector<std::string>{"Rain"});
    Step();
    effects->HideEffect();
    Step();
    EXPECT_EQ(effects->ShownEffect(), nullptr);
    EXPECT_TRUE(Copies().empty());
    effects->HideEffect();  // nothing shown: nothing happens
}

TEST_F(SpineEffectViewerTest, ANewPictureRemovesTheEffectAndTheSamePictureKeepsIt) {
    effects->ShowEffect(dust);
    // Setting the name already shown counts as no change, so the viewer gets no reason to drop the
    // effect.
    viewer->SetBackground("Attic");
    EXPECT_NE(effects->ShownEffect(), nullptr) << "same picture: no change, the effect stays";

    viewer->SetBackground("Kitchen");
    EXPECT_EQ(effects->ShownEffect(), nullptr);
    // The order matters: an effect shown before its picture would be removed by the picture
    // change. Here the old copy is still awaiting destruction when the new one is added, and it
    // must not affect it.
    effects->ShowEffect(rain);  // the unit's own effect comes after its picture
    Step();
    EXPECT_EQ(Copies(), std::vector<std::string>{"Rain"});
}

TEST_F(SpineEffectViewerTest, ADisabledViewerNoLongerFollowsThePicture) {
    effects->ShowEffect(dust);
    effects->SetEnabled(false);
    // The change to Kitchen goes unnoticed while the viewer is disabled, so the effect outlives
    // it. After enabling, the next change, to Porch, is followed again.
    viewer->SetBackground("Kitchen");
    EXPECT_NE(effects->ShownEffect(), nullptr);
    effects->SetEnabled(true);
    viewer->SetBackground("Porch");
    EXPECT_EQ(effects->ShownEffect(), nullptr);
}

TEST_F(SpineEffectViewerTest, AnAssetNamedUnlikeItsTemplateIsNeverRecognisedAsShown) {
    // The copy is built from the "Dust" template but carries the name "Attic dust". With the two
    // names differing, a repeated show makes a new node, and the previous one is marked for
    // destruction, so the list still holds one entry.
    const BackgroundSpineEffect misnamed{"Attic dust", "Dust"};
    effects->ShowEffect(misnamed);
    Node* first = effects->ShownEffect();
    effects->ShowEffect(misnamed);
    EXPECT_NE(effects->ShownEffect(), first) << "copied again";
    EXPECT_EQ(Copies(), std::vector<std::string>{"Attic dust"}) << "but never stacked";
}

TEST_F(SpineEffectViewerTest, MissingTemplatesAndWiringAreReportedWithoutACopy) {
    effects->ShowEffect(BackgroundSpineEffect{"Snow", "Snow"});
    EXPECT_EQ(effects->ShownEffect(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("Effects/Snow.json"));

    // This file exists but has text where a bone's x needs a number. The load must fail as a
    // whole, leaving neither a shown effect nor a half-built node under the background.
    WriteFile("Effects/Broken.json", R"({"bones": [{"name": "root", "x": "far"}]})");
    effects->ShowEffect(BackgroundSpineEffect{"Broken", "Broken"});
    EXPECT_EQ(effects->ShownEffect(), nullptr);
    EXPECT_TRUE(Copies().empty());

    // Scene builders wire the viewer after adding it, so only a show without one is reported.
    auto* unwired = MakeNode("Unwired")->AddComponent<SpineEffectViewer>();
    EXPECT_FALSE(log->ContainsSubstring("no background viewer"));
    unwired->ShowEffect(dust);
    EXPECT_EQ(unwired->ShownEffect(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("not shown: no background viewer"));
    // Hiding with no background viewer and nothing shown must be harmless too.
    unwired->HideEffect();
}

TEST_F(SpineEffectViewerTest, ASkeletonFileTemplatePlaysLoopingJustAboveThePicture) {
    WritePicture("Effects/mote.svg");
    WriteFile("Effects/Motes.json", R"({
      "bones": [{"name": "root"}, {"name": "mote", "parent": "root"}],
      "slots": [{"name": "mote", "bone": "mote", "attachment": "mote"}],
      "skins": [{"name": "default", "attachments": {"mote": {"mote": {"image": "Effects/mote.svg", "width": 8, "height": 8}}}}],
      "animations": [{"name": "drift", "duration": 2, "bones": {"mote": {"translate": [
        {"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 0, "y": -200}]}}}]})");
    // No template is registered as "Motes", so the viewer falls back to the file
    // Effects/Motes.json, whose skin names the picture written above.
    effects->ShowEffect(BackgroundSpineEffect{"Motes", "Motes"});
    ASSERT_NE(effects->ShownEffect(), nullptr);
    auto* skeleton = effects->ShownEffect()->GetComponent<platform::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->state()->GetCurrent(0), nullptr);
    EXPECT_TRUE(skeleton->state()->GetCurrent(0)->Loop());
    EXPECT_EQ(skeleton->sortingOrder(), -10) << "drawn with the picture, before anything sorted above it";
    Step(150);  // past one loop
    ASSERT_NE(skeleton->state()->GetCurrent(0), nullptr);
}

}  // namespace
