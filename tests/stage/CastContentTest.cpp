/*
 * Checks the shipped cast against the code that uses it: character names and animations must match
 * the enumerations, attachments must have their image files, and the heroine must own each skin in
 * the catalogue. The cast list is parsed afresh for each test, and the skeletons are loaded
 * through the same resource loader as in play. The last test renders the dressed heroine and
 * measures her in the pixels, which also shows that skeleton, skins and camera work together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <set>

#include "customization/SkinInitializer.h"
#include "foundation/ConstantKeys.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/Json.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "content/StoryContentLoader.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// The shipped cast: what the chapter scenes put on stage.
class CastContentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
        std::ifstream file(std::filesystem::path(VELMORA_CONTENT_DIR) / "Characters" / "Cast.json");
        // With exceptions turned off, a missing or malformed file gives a discarded value, which
        // the next line turns into a readable failure.
        cast = Json::parse(file, nullptr, false);
        ASSERT_FALSE(cast.is_discarded());
    }
    Json cast;
};

TEST_F(CastContentTest, EveryCharacterLoadsWithEmotionsNamedAfterTheEnumeration) {
    ASSERT_GE(cast["characters"].size(), 3u);
    for (const Json& character : cast["characters"]) {
        const std::string name = character["name"];
        SCOPED_TRACE(name);
        ConstantKeys::Characters value{};
        // Parsing the name is the check itself; the value it yields is not used.
        EXPECT_TRUE(ConstantKeys::TryParse(name, value)) << "node names are Characters value names";
        auto loaded = SkeletonJson::LoadResource(character["skeleton"].get<std::string>());
        ASSERT_TRUE(loaded) << (loaded.errors.empty() ? "" : loaded.errors.front());
        const SkeletonData& data = *loaded.data;

        std::set<std::string> emotions;
        // Works in both directions: each animation must be a known emotion, and the required ones
        // below must be among them. Further emotions are allowed.
        for (const std::string& animation : data.AnimationNames()) {
            ConstantKeys::Emotions emotion{};
            EXPECT_TRUE(ConstantKeys::TryParse(animation, emotion)) << animation;
            emotions.insert(animation);
        }
        for (const char* required : {"normal", "smiling", "sad", "surprise", "anger", "fear", "interest", "confusion"})
            EXPECT_TRUE(emotions.count(required)) << required;

        // Goes through the attachments of all skins, so a missing image is found even in an outfit
        // that no chapter wears.
        for (const Skin& skin : data.skins())
            for (const Skin::Entry& entry : skin.Attachments())
                EXPECT_TRUE(std::filesystem::is_regular_file(ContentRoot::Get() / entry.attachment->image))
                    << skin.name() << ": " << entry.attachment->image;

        // The heroine is left out because her skins come from the catalogue, which the next test
        // compares. The others need the three light variants as well as the skin the cast list
        // gives them.
        if (!character["heroine"].get<bool>()) {
            for (const char* light : {"def", "blue", "yellow"}) EXPECT_NE(data.FindSkin(light), nullptr) << light;
            EXPECT_NE(data.FindSkin(character["skin"].get<std::string>()), nullptr);
        }
    }
}

TEST_F(CastContentTest, TheHeroineHasEveryCatalogueSkinAndPresetsDressHer) {
    auto catalogue = StoryContentLoader::LoadFiles({"Skins/SkinDataBase.json"});
    ASSERT_TRUE(catalogue.ok()) << catalogue.ErrorText();
    const auto* skins = catalogue.content->FindSkinDataBase("VelmoraSkins");
    ASSERT_NE(skins, nullptr);
    auto heroine = SkeletonJson::LoadResource("Skeletons/Velmora.json");
    ASSERT_TRUE(heroine);
    // Runs from the catalogue to the skeleton, so a skin that exists only on the skeleton is not
    // reported.
    for (const auto& skin : skins->Data()) {
        EXPECT_NE(heroine.data->FindSkin(skin.Name()), nullptr) << skin.Name();
        // A preview is optional, but one that is named must exist.
        if (!skin.Preview().empty())
            EXPECT_TRUE(std::filesystem::is_regular_file(ContentRoot::Get() / skin.Preview())) << skin.Preview();
    }
    for (const char* preset : {"Default_outfit", "Evening_outfit", "Casual_outfit"})
        EXPECT_NE(catalogue.content->FindSkinPreset(preset), nullptr) << preset;
}

TEST_F(CastContentTest, TheDressedHeroineStandsAboutTwoThirdsOfThePortraitScreenTall) {
    auto catalogue = StoryContentLoader::LoadFiles({"Skins/SkinDataBase.json"});
    ASSERT_TRUE(catalogue.ok());

    // The background is plain black, so that any brighter pixel can be taken as part of the
    // figure.
    MakeNode("Camera")->AddComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
    Node* velmora = MakeNode("Velmora");
    // The height comes from the cast list, so moving the stage there changes what is measured
    // below.
    velmora->localPosition = {0, cast["stage"]["y"].get<float>(), 0};
    auto* skeleton = velmora->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(skeleton->Initialize("Skeletons/Velmora.json"));
    velmora->AddComponent<Velmora2::Castomization::SkinInitializer>(catalogue.content->FindSkinDataBase("VelmoraSkins"));
    skeleton->state()->SetAnimation(0, "smiling", true);

    Renderer renderer(720, 1280);
    ASSERT_TRUE(renderer.ok());
    Step(2);
    renderer.RequestRedraw();
    renderer.DrawFrame();
    const PixelImage frame = renderer.ReadPixels();
    // The picture is saved for a look by eye only when the variable names a folder; the checks do
    // not depend on it.
    if (const char* folder = std::getenv("VELMORA_SNAPSHOT_DIR")) frame.SavePNG(std::filesystem::path(folder) / "velmora.png");

    int top = -1;
    // Row 0 is the top, so the first row with a lit pixel is the top of her head or hair. Looking
    // at every fourth column is enough for a shape this wide, and `top` stays -1 if nothing was
    // drawn.
    for (int y = 0; y < frame.height && top < 0; ++y)
        for (int x = 0; x < frame.width; x += 4) {
            const auto p = frame.At(x, y);
            // The small threshold on the sum of the channels passes over pixels that are almost
            // black.
            if (p.r + p.g + p.b > 30) {
                top = y;
                break;
            }
        }
    ASSERT_GE(top, 0) << "nothing drawn";
    // Measured down to the lower edge of the frame, not to her feet. A top row of 448 in 1280
    // gives 1 - 0.35 = 0.65, inside the accepted range.
    const double tall = 1.0 - static_cast<double>(top) / frame.height;
    EXPECT_GT(tall, 0.55);
    EXPECT_LT(tall, 0.75);
    // The point lies in the middle column, 180 rows above the lower edge. It catches a figure
    // whose head is drawn while the outfit is not, which the height alone would let through.
    EXPECT_GT(frame.At(360, 1100).r, 100) << "the dress is drawn below the face";
}

}  // namespace
