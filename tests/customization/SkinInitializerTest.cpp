/*
 * Checks how the initializer turns the stored outfit and presets into what the skeleton wears.
 * Enabling it starts a reload that waits one frame and then dresses whatever is stored, or the
 * default outfit if nothing is. Presets come in by three routes: merged and stored, merged only
 * for show, or worn alone without the saved skins. The tests tell these apart by comparing the
 * drawn images with the names read back from the store, and they step frames wherever a pending
 * reload has to resume.
 */
#include <gtest/gtest.h>

#include "customization/SavedSkins.h"
#include "customization/SkinInitializer.h"
#include "stage/OutfitFixture.h"

using namespace Velmora2::Castomization;
using platform::LogLevel;

namespace {

// Hosts routines started on behalf of others, as the character viewer does.
class Host : public platform::Component {};

class SkinInitializerTest : public OutfitFixture {
protected:
    // No frame is stepped here, so the reload started by enabling the initializer is still pending
    // when a test begins. Tests that need the default outfit worn first call Step themselves.
    void SetUp() override {
        OutfitFixture::SetUp();
        heroine = MakeNode("Velmora");
        skeleton = AddSkeleton(*heroine);
        initializer = heroine->AddComponent<SkinInitializer>(base);
    }
    std::vector<std::string> StoredNames() {
        SavedSkins stored(*base);
        if (!stored.TryLoad()) return {"<nothing stored>"};
        std::vector<std::string> out;
        for (const SkinData* skin : stored.Data()) out.push_back(skin->Name());
        return out;
    }

    platform::Node* heroine = nullptr;
    platform::SkeletonAnimation* skeleton = nullptr;
    SkinInitializer* initializer = nullptr;
};

// The dress stands before the hair although the outfit lists hair first: this is the order in
// which Drawn reports images, not the order of the outfit.
const Images kDefaultLook{"body.png", "dress_blue.png", "hair_long.png", "eyes.png"};

TEST_F(SkinInitializerTest, DressesTheSavedOutfitOneFrameAfterEachEnable) {
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "eyes.png"})) << "not in the frame it was enabled";
    Step();
    EXPECT_EQ(Drawn(*skeleton), kDefaultLook) << "nothing stored: the catalogue's default outfit";

    // Store and look are made to differ on purpose: Red goes into the store, then Straw covers it
    // on screen. After re-enabling, the Straw look must last until the next frame, when the reload
    // brings Red back. Long hair returns with it because Red has no hair of its own.
    initializer->MergePresetWithSave(Preset("Red"));
    initializer->LoadPreset(Preset("Straw"));  // only the look changes
    heroine->SetActive(false);
    heroine->SetActive(true);
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "hair_short.png", "eyes.png"}));
    Step();
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_long.png", "eyes.png"}));
}

TEST_F(SkinInitializerTest, APresetReplacesOnlyItsOwnCategoriesOfTheSavedOutfit) {
    struct Case {
        const char* preset;
        std::vector<std::string> outfit;  // catalogue order
    };
    const Case cases[] = {
        {"Red", {"body", "hair/long", "dress/red", "shoes/red"}},
        // dress/blue then dress/red: the later skin of a category wins; an unknown name is skipped.
        {"RedTwice", {"body", "hair/long", "dress/red"}},
        {"Straw", {"body", "hair/short", "dress/blue", "hat/straw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Each case has to merge into the default outfit; without the wipe, Straw would be merged
        // into the red dress left by the case before.
        platform::PlayerPrefs::DeleteAll();
        initializer->MergePresetWithSave(Preset(c.preset));
        EXPECT_EQ(StoredNames(), c.outfit);
    }
    // The last merge is worn at once; the hat the skeleton lacks is reported, not drawn.
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_blue.png", "hair_short.png", "eyes.png"}));
    // The skeleton limits only the look: the Straw case above expects hat/straw in the stored
    // outfit all the same.
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Skin hat/straw is not in skeleton heroine.json; skipped"));
}

TEST_F(SkinInitializerTest, AMergedOutfitIsWornAgainAfterARestart) {
    Step();
    initializer->MergePresetWithSave(Preset("Red"));
    OpenStore();
    platform::Node* again = MakeNode("Velmora");
    platform::SkeletonAnimation* restarted = AddSkeleton(*again);
    // This initializer is given no preset, so the red outfit can reach the new skeleton only
    // through the store.
    again->AddComponent<SkinInitializer>(base);
    Step();
    EXPECT_EQ(Drawn(*restarted), (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_long.png", "eyes.png"}));
}

TEST_F(SkinInitializerTest, APreviewIsWornButNotStoredAndAReloadTakesItOff) {
    Step();
    // Merging keeps the saved long hair beside the red dress. LoadPreset below takes the hair off,
    // since it wears the preset alone.
    initializer->MergePreset(Preset("Red"));
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_long.png", "eyes.png"}));
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Outfit"));

    initializer->LoadPreset(Preset("Red"));
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_red.png", "shoes_red.png", "eyes.png"}))
        << "exactly the preset, without the permanent or saved skins";

    initializer->StartCoroutine(initializer->ReloadSavedSkin());
    Step();
    EXPECT_EQ(Drawn(*skeleton), kDefaultLook);
}

TEST_F(SkinInitializerTest, EachPendingReloadWearsWhatIsStoredWhenItResumes) {
    Step();
    platform::Node* host = MakeNode("Stage");
    auto* hostComponent = host->AddComponent<Host>();
    // The reload is started while nothing is stored, and Red is merged only afterwards. Wearing
    // Red after the Step shows that the store is read when the routine resumes, not when it
    // starts.
    hostComponent->StartCoroutine(initializer->ReloadSavedSkin());
    initializer->MergePresetWithSave(Preset("Red"));
    initializer->LoadPreset(Preset("Straw"));
    Step();
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_long.png", "eyes.png"}));

    // A reload hosted elsewhere outlives a destroyed heroine without touching her.
    hostComponent->StartCoroutine(initializer->ReloadSavedSkin());
    platform::Destroy(heroine);
    // Gives both the removal of the heroine and the pending reload time to happen.
    Step(2);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(SkinInitializerTest, MissingWiringIsReportedAndChangesNothing) {
    Step();
    platform::Node* bare = MakeNode("Bare");
    // This node lacks both a catalogue and a skeleton, and the catalogue is reported first.
    // Supplying it with SetDataBase brings the next missing piece, the skeleton, to light. The
    // refused merge must leave the store empty.
    auto* unwired = bare->AddComponent<SkinInitializer>();
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "SkinInitializer on Bare: no skin catalogue for ReloadSavedSkin"));
    unwired->SetDataBase(base);
    unwired->MergePresetWithSave(Preset("Red"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "SkinInitializer on Bare: no skeleton for MergePresetWithSave"));
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Outfit"));

    initializer->MergePresetWithSave(nullptr);
    initializer->LoadPreset(nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "SkinInitializer on Velmora: no preset to merge"));
    EXPECT_EQ(Drawn(*skeleton), kDefaultLook);

    platform::Node* empty = MakeNode("Unloaded");
    // Here a skeleton component exists but has loaded nothing, which is reported differently from
    // having no skeleton at all.
    empty->AddComponent<platform::SkeletonAnimation>();
    empty->AddComponent<SkinInitializer>(base);
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Cannot dress Unloaded: its skeleton is not loaded"));
}

}  // namespace
