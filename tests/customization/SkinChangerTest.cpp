/*
 * Drives the wardrobe component against real stored outfits and checks three separate states: the
 * skins picked so far, the skins the wardrobe was entered with, and the images the skeleton draws.
 * Picks alter the look at once, but the store is written only by saving, or by a reset when the
 * skeleton's node has no initializer. The entered skins are what an unpaid pick falls back to on
 * saving. The fixture opens the wardrobe and steps one frame, so the tests start with the default
 * outfit already worn.
 */
#include <gtest/gtest.h>

#include "customization/SavedSkins.h"
#include "customization/SkinChanger.h"
#include "customization/SkinInitializer.h"
#include "stage/OutfitFixture.h"

using namespace Velmora2::Castomization;
using platform::LogLevel;

namespace {

// The wardrobe opened over the default outfit (body, hair/long, dress/blue).
class SkinChangerTest : public OutfitFixture {
protected:
    void SetUp() override {
        OutfitFixture::SetUp();
        Open(Preset("Red"));
    }
    void Open(const SkinPreset* defaultPreset) {
        platform::Node* heroine = MakeNode("Velmora");
        skeleton = AddSkeleton(*heroine);
        changer = MakeNode("Wardrobe")->AddComponent<SkinChanger>(base, skeleton, defaultPreset);
        Step();
    }
    std::vector<std::string> StoredNames() {
        // Reads through a separate SavedSkins object, so the result is what the store holds and
        // not what the wardrobe remembers. The marker string keeps "no record" apart from a record
        // without skins.
        SavedSkins stored(*base);
        if (!stored.TryLoad()) return {"<nothing stored>"};
        std::vector<std::string> out;
        for (const SkinData* skin : stored.Data()) out.push_back(skin->Name());
        return out;
    }
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    platform::SkeletonAnimation* skeleton = nullptr;
    SkinChanger* changer = nullptr;
};

TEST_F(SkinChangerTest, OpensOnTheCurrentOutfitAndShowsEveryPickAtOnce) {
    const Pairs worn{{"body", "body"}, {"hair", "hair/long"}, {"dress", "dress/blue"}};
    EXPECT_EQ(changer->SelectedSkins().Entries(), worn);
    EXPECT_EQ(changer->EnterSkins().Entries(), worn);
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_blue.png", "hair_long.png", "eyes.png"}));

    changer->SelectSkin(Skin("hair/short"));
    changer->SelectSkin(Skin("shoes/red"));
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_blue.png", "shoes_red.png", "hair_short.png", "eyes.png"}));
    EXPECT_EQ(changer->SelectedSkins().Entries(),
              (Pairs{{"body", "body"}, {"hair", "hair/short"}, {"dress", "dress/blue"}, {"shoes", "shoes/red"}}))
        << "a replaced category keeps its place";
    // The pick of short hair leaves the entered skin alone; saving needs it later as the fallback.
    EXPECT_EQ(*changer->EnterSkins().Find("hair"), "hair/long");
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Outfit")) << "nothing is stored before leaving";
}

TEST_F(SkinChangerTest, AnUnpaidPickFallsBackToTheEnteredSkinUnlessBoughtBeforeLeaving) {
    changer->SelectSkin(Skin("hair/short"));
    changer->SaveSkins();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"body", "hair/long", "dress/blue"}));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Equipped hair skin not buyed, get entered skinData by key: hair/long"));

    // The pick is still selected after the first save, which replaced it only in the stored
    // outfit. Once its price is 0 the same selection is stored as it stands, with no second
    // SelectSkin.
    Skin("hair/short").Price(0);
    changer->SaveSkins();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"body", "hair/short", "dress/blue"}));
}

TEST_F(SkinChangerTest, TheFirstPickInAnEmptyCategoryIsItsEnteredSkin) {
    changer->SelectSkin(Skin("hat/straw"));
    // The second pick does not move the entered skin. With the beret selected but not bought,
    // saving therefore steps back to the straw hat and not to a bare head.
    changer->SelectSkin(Skin("hat/beret"));
    EXPECT_EQ(*changer->EnterSkins().Find("hat"), "hat/straw");
    changer->SaveSkins();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"body", "hair/long", "dress/blue", "hat/straw"}));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Equipped hat skin not buyed, get entered skinData by key: hat/straw"));
}

TEST_F(SkinChangerTest, ResetWithAPresetChangesOnlyTheLook) {
    changer->SelectSkin(Skin("hair/short"));
    // Whether the skeleton's node has an initializer decides what ResetSkins does. No frame is
    // stepped after adding it, so the look checked next comes from the reset and not from the
    // initializer's own delayed dressing.
    skeleton->node().AddComponent<SkinInitializer>(base);
    changer->ResetSkins();
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "dress_red.png", "shoes_red.png", "eyes.png"}));
    EXPECT_EQ(*changer->SelectedSkins().Find("hair"), "hair/short");
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Outfit"));
}

TEST_F(SkinChangerTest, ResetWithoutAnInitializerRestartsFromThePermanentSkins) {
    changer->SelectSkin(Skin("hair/short"));
    changer->ResetSkins();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"body"}));
    EXPECT_EQ(changer->SelectedSkins().Entries(), (Pairs{{"body", "body"}}));
    EXPECT_EQ(Drawn(*skeleton), (Images{"body.png", "eyes.png"}));
}

TEST_F(SkinChangerTest, AStoredOutfitWithTwoSkinsOfACategoryKeepsTheLaterOne) {
    // The order of the AddSkin calls decides which hair survives. InitializeSkins then reads the
    // record again, and body is selected although this record never named it.
    SavedSkins doubled(*base);
    doubled.AddSkin(Skin("hair/long"));
    doubled.AddSkin(Skin("hair/short"));
    doubled.Save();
    changer->InitializeSkins();
    EXPECT_EQ(changer->SelectedSkins().Entries(), (Pairs{{"body", "body"}, {"hair", "hair/short"}}));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Saved outfit holds two skins of hair; hair/short is kept"));
}

}  // namespace
