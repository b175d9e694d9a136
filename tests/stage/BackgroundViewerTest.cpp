/*
 * Drives the background viewer through picture changes and pans, then checks the shown sprite, the
 * texture cache, the log and the node's x after a counted number of frames. A stored screen shape
 * of 1 selects the first start and finish pair of a movement, while 0 or no stored value selects
 * the second. The pan tests count on 60 frames a second and a move of three seconds, or 180
 * frames. The last test covers the picture list on its own, without the engine fixture.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFixture.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/store/PlayerPrefs.h"
#include "content/BackgroundMovementData.h"
#include "content/BackgroundsData.h"
#include "stage/BackgroundFixture.h"

using platform::PlayerPrefs;
using platform::Texture;
// The spelling must stay the one the viewer reads. Under any other key the tall cases would look
// like a screen never measured and start from the wrong position.
constexpr std::string_view kShapeKey = "Wide_resolutin_key";

namespace {

using BackgroundViewerTest = BackgroundFixture;

TEST_F(BackgroundViewerTest, ANewPictureLoadsFromBackgroundsAndIsAnnouncedOnce) {
    viewer->SetBackground("Attic");
    EXPECT_EQ(Shown(), "Backgrounds/Attic");
    EXPECT_EQ(changes, 1);
    auto attic = viewer->Sprite();

    // The same picture again only recentres it.
    backgroundNode->localPosition.x = 2.5f;
    // Asking for the picture already shown brings x back from 2.5 to 0, but neither loads a new
    // sprite nor announces a change.
    viewer->SetBackground("Attic");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(viewer->Sprite(), attic);
    EXPECT_EQ(backgroundNode->position().x, 0);
    EXPECT_EQ(backgroundNode->position().y, 0.5f) << "the height is kept";

    viewer->SetBackground("Kitchen");
    EXPECT_EQ(Shown(), "Backgrounds/Kitchen");
    EXPECT_EQ(changes, 2);
}

TEST_F(BackgroundViewerTest, LoadingAPictureFirstReleasesTheOnesNothingHolds) {
    viewer->SetBackground("Attic");
    viewer->SetBackground("Kitchen");
    // Attic was still on the node when the release before Kitchen's load took place, so it
    // survived that one.
    EXPECT_TRUE(Texture::IsCached("Backgrounds/Attic")) << "released only when the next picture loads";
    // By now nothing holds Attic, so this load drops it. Kitchen stays for the same reason Attic
    // did before: it is replaced only after the release.
    viewer->SetBackground("Porch");
    EXPECT_FALSE(Texture::IsCached("Backgrounds/Attic"));
    EXPECT_TRUE(Texture::IsCached("Backgrounds/Kitchen")) << "it was still shown when Porch was loaded";
    EXPECT_TRUE(Texture::IsCached("Backgrounds/Porch"));
}

TEST_F(BackgroundViewerTest, TheReplacedPictureLetsItsPixelsGoBeforeTheNewOneIsRead) {
    for (const char* name : {"Hall", "Yard"}) {
        platform::PixelImage img;
        img.width = 4;
        img.height = 6;
        // Three bytes for each of the 4 x 6 pixels, all 90, which makes a grey that can be
        // recognised when it is read back below.
        img.rgb.assign(4 * 6 * 3, 90);
        ASSERT_TRUE(img.SavePNG(content / "Backgrounds" / (std::string(name) + ".png")));
    }
    viewer->SetBackground("Hall");
    // This second reference keeps the old texture alive after the change, so that its pixels can
    // be asked about.
    auto hall = viewer->Sprite();
    ASSERT_NE(hall, nullptr);
    // Pixels are read only when they are needed; without this call there would be nothing for the
    // change to let go.
    hall->GetPixel(0, 0);  // drawn once
    ASSERT_TRUE(hall->pixelsHeld());

    viewer->SetBackground("Yard");
    // Letting the pixels go and leaving the cache are separate steps: here the first has happened
    // and the second has not.
    EXPECT_FALSE(hall->pixelsHeld()) << "even while something else still holds the old picture";
    EXPECT_FALSE(viewer->Sprite()->pixelsHeld()) << "the new one is read when first drawn";
    EXPECT_TRUE(Texture::IsCached("Backgrounds/Hall")) << "released from the cache only when the next picture loads";
    EXPECT_NEAR(hall->GetPixel(1, 1).r, 90 / 255.0f, 1e-4) << "drawn again, it is read again";
}

TEST_F(BackgroundViewerTest, AMissingOrRefusedPictureLeavesTheBackgroundEmptyAndIsReported) {
    viewer->SetBackground("Attic");
    for (const char* name : {"OP_nowhere", "../prefs", "", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        log->Clear();
        // The names all differ, so each request counts as a new picture and adds exactly one
        // announcement, although the sprite is already empty from the second name on.
        const int before = changes;
        viewer->SetBackground(name);
        EXPECT_EQ(viewer->Sprite(), nullptr);
        EXPECT_EQ(changes, before + 1) << "a new picture was asked for, even if it is missing";
        EXPECT_GE(log->Count(platform::LogLevel::Error), 1u);
    }
    // The absolute name is appended to the folder and not taken as a path of its own, hence the
    // double slash. The log was cleared before each name, so this message belongs to the last one.
    EXPECT_TRUE(log->ContainsSubstring("Backgrounds//etc/passwd"));
    Step(3);  // frames go on with nothing to draw
    // A failed picture does not leave the viewer stuck: the next ordinary name loads as usual.
    viewer->SetBackground("Attic");
    EXPECT_EQ(Shown(), "Backgrounds/Attic");
}

// Every file name tried for a picture passes the root check, as the names tried for a sound do.
TEST_F(BackgroundViewerTest, APictureLinkedOutOfTheContentRootIsRefusedAsASoundIs) {
    namespace fs = std::filesystem;
    // A sibling of the content folder: inside the test's temporary folder but not below the
    // content root.
    const fs::path outside = tempDir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "Secret.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="12"><rect width="8" height="12" fill="#ff0000"/></svg>)";
    const platform::PixelImage secret{2, 2, std::vector<uint8_t>(12, 90)};
    ASSERT_TRUE(secret.SavePNG(outside / "Secret.png"));
    AudioFixture::WriteWav(outside / "Secret.wav", 8000, 1, 800);
    // The links cover a PNG, an SVG and a whole folder. None of the names contains a step upwards,
    // so only following the link shows where it leads.
    fs::create_symlink(outside / "Secret.png", content / "Backgrounds" / "Linked.png");
    fs::create_symlink(outside / "Secret.svg", content / "Backgrounds" / "Drawn.svg");
    fs::create_symlink(outside, content / "Backgrounds" / "Away");
    // The fixture makes no Audio folder, and a link cannot be created in a folder that does not
    // exist.
    fs::create_directories(content / "Audio");
    fs::create_symlink(outside / "Secret.wav", content / "Audio" / "Linked.wav");
    // A link that stays inside the root is an ordinary picture.
    fs::create_symlink(content / "Backgrounds" / "Attic.svg", content / "Backgrounds" / "Loft.svg");
    platform::AudioSystem audio(platform::AudioMode::Headless);

    // Each name is the one the story asks for: without an extension, with one, through a folder.
    for (const char* name : {"Linked", "Linked.png", "Drawn", "Away/Secret"}) {
        SCOPED_TRACE(name);
        log->Clear();
        viewer->SetBackground(name);
        EXPECT_EQ(viewer->Sprite(), nullptr);
        EXPECT_TRUE(log->ContainsSubstring("leads outside the content root"));
        // The refused name must not leave an entry in the texture cache either.
        EXPECT_FALSE(Texture::IsCached(std::string("Backgrounds/") + name));
    }
    for (const char* name : {"Audio/Linked", "Audio/Linked.wav"}) {
        SCOPED_TRACE(name);
        log->Clear();
        EXPECT_EQ(platform::AudioClip::Load(name), nullptr);
        EXPECT_TRUE(log->ContainsSubstring("leads outside the content root"));
    }
    // What counts is where a link leads, not that it is a link: Loft points to Attic inside the
    // root and loads under its own name.
    viewer->SetBackground("Loft");
    EXPECT_EQ(Shown(), "Backgrounds/Loft");
}

TEST_F(BackgroundViewerTest, MovementPositionsFollowTheStoredScreenShapeAtEveryMove) {
    viewer->SetBackground("Kitchen");
    // The first pair, 2 to -2, is for the tall screen and the second, 1 to -1, for the wide one.
    // The final false makes the movement slide instead of standing still.
    const BackgroundMovementData pan("Pan", 2.0f, -2.0f, 1.0f, -1.0f, false);
    struct Case {
        const char* shape;
        int stored;  // -1: never measured
        float start, finish;
    };
    const Case cases[] = {{"never measured", -1, 1.0f, -1.0f}, {"wide", 0, 1.0f, -1.0f}, {"tall", 1, 2.0f, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // Deleting the key differs from storing 0: it shows that a missing value is also treated
        // as wide.
        if (c.stored < 0) PlayerPrefs::DeleteKey(kShapeKey);
        else PlayerPrefs::SetInt(kShapeKey, c.stored);
        // The viewer and the pan stay the same through all cases, so a shape remembered from an
        // earlier move would show up here as a wrong start.
        viewer->MoveBackground(pan);
        EXPECT_EQ(backgroundNode->position().x, c.start);
        Step(3 * 60);  // BackgroundMoveDuration at 60 frames a second
        EXPECT_FLOAT_EQ(backgroundNode->position().x, c.finish);
        // The argument asks for the wide pair. It is true for -1 and 0 and false only for 1, which
        // matches the choice the viewer made.
        EXPECT_EQ(pan.Start(c.stored != 1), c.start);
        EXPECT_EQ(pan.Finish(c.stored != 1), c.finish);
    }
}

TEST_F(BackgroundViewerTest, AFixedMovementPlacesThePictureAtOnceAndKeepsItThere) {
    viewer->SetBackground("Kitchen");
    const BackgroundMovementData still("Still", 3.0f, -3.0f, 1.5f, -1.5f, true);
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt(kShapeKey, stored);
        viewer->MoveBackground(still);
        // Only the two starts are expected; a fixed movement never heads for its finish.
        const float start = stored ? 3.0f : 1.5f;
        EXPECT_EQ(backgroundNode->position().x, start);
        EXPECT_FALSE(viewer->IsMoving());
        // Longer than the three seconds of a slide, so a pan started by mistake would have moved
        // the picture by now.
        StepSeconds(4);
        EXPECT_EQ(backgroundNode->position().x, start);
        EXPECT_EQ(backgroundNode->position().y, 0.5f);
    }
}

TEST_F(BackgroundViewerTest, ASlidingMovementReachesItsFinishAfterExactlyTheMoveDuration) {
    PlayerPrefs::SetInt(kShapeKey, 1);
    viewer->SetBackground("Kitchen");
    viewer->MoveBackground(BackgroundMovementData("Slide", 3.6f, -3.6f, 2.0f, -2.0f, false));
    EXPECT_EQ(backgroundNode->position().x, 3.6f);
    EXPECT_TRUE(viewer->IsMoving());

    const int frames = 3 * 60;  // BackgroundMoveDuration at 60 frames a second
    Step(frames / 2);
    const float halfway = backgroundNode->position().x;
    // Only the bounds are checked, so the test does not depend on how the speed is spread over the
    // slide.
    EXPECT_LT(halfway, 3.6f);
    EXPECT_GT(halfway, -3.6f);
    // 90 + 89 = 179 frames: one short of the end, so the pan must still be running. The single
    // step below is the 180th and must finish it.
    Step(frames / 2 - 1);
    EXPECT_TRUE(viewer->IsMoving());
    EXPECT_GT(backgroundNode->position().x, -3.6f);
    Step();
    EXPECT_FALSE(viewer->IsMoving());
    EXPECT_FLOAT_EQ(backgroundNode->position().x, -3.6f);
    EXPECT_EQ(backgroundNode->position().y, 0.5f);
}

TEST_F(BackgroundViewerTest, ANewPlacementStopsAPanStillRunning) {
    viewer->SetBackground("Kitchen");
    viewer->MoveBackground(BackgroundMovementData("Slide", 3.0f, -3.0f, 3.0f, -3.0f, false));
    Step(30);

    viewer->SetBackground("Attic");  // the next unit, before the pan ended
    // The pan had 150 of its 180 frames left, so 200 are enough for it to show itself if it were
    // still running.
    Step(200);
    EXPECT_EQ(backgroundNode->position().x, 0) << "the old pan must not drag the new picture";

    viewer->MoveBackground(BackgroundMovementData("Slide", 3.0f, -3.0f, 3.0f, -3.0f, false));
    Step(30);
    // A fixed movement has to stop the running pan as well, not only a change of picture.
    viewer->MoveBackground(BackgroundMovementData("Still", 1.0f, 1.0f, 1.0f, 1.0f, true));
    Step(200);
    EXPECT_EQ(backgroundNode->position().x, 1.0f);
}

TEST_F(BackgroundViewerTest, ANodeWithoutASpriteRendererGetsOne) {
    platform::Node* bare = MakeNode("Bare");
    auto* bareViewer = bare->AddComponent<BackgroundViewer>();
    // Adding the viewer is enough to bring the renderer; no picture has been set and no frame has
    // run yet.
    EXPECT_NE(bare->GetComponent<platform::SpriteRenderer>(), nullptr);
    bareViewer->SetBackground("Porch");
    EXPECT_EQ(bareViewer->Sprite()->name(), "Backgrounds/Porch");
}

TEST(BackgroundsDataTest, ADroppedPictureIsListedOnceByNameAndForgotten) {
    BackgroundsData data("Book", {"OP_attic"});
    const uint8_t px[4] = {0, 0, 0, 255};
    // The folder is cut off, so OP_cafe_inside is listed. The next sprite loses its .png, turns
    // out to be OP_attic, which is already in the list, and adds nothing.
    data.SetNewSprite(Texture::FromPixels(1, 1, px, "Backgrounds/OP_cafe_inside"));
    data.OnValidate();
    data.SetNewSprite(Texture::FromPixels(1, 1, px, "OP_attic.png"));
    data.OnValidate();
    EXPECT_EQ(data.Bg(), (std::vector<std::string>{"OP_attic", "OP_cafe_inside"}));
    // The dropped sprite is cleared even when its name was a duplicate, so the next call has
    // nothing left to handle.
    EXPECT_EQ(data.NewSprite(), nullptr);
    data.OnValidate();  // nothing dropped: nothing changes
    EXPECT_EQ(data.Bg().size(), 2u);
}

}  // namespace
