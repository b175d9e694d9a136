/*
 * Renders scenes and checks the resulting pixels, first without a window and then in a real one.
 * The headless tests read a saved PNG or a frame and probe known points and areas. The window
 * tests need a display and compare what the window shows with the renderer's own output, byte for
 * byte. Where there is no display, the last test starts this same program again under a virtual
 * one, limited to the window tests.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "SampleScene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class ScenePictureTest : public RenderFixture {};

TEST_F(ScenePictureTest, HeadlessFrameShowsTheSceneInItsPng) {
    StartHeadless();
    SampleScene::Build(*this);
    Step();
    auto file = tempDir / "scene.png";
    ASSERT_TRUE(app->SaveScreenshot(file));
    // Setting this variable to a path keeps a copy of the picture for a person to look at; the
    // checks do not depend on it.
    if (const char* keep = std::getenv("VELMORA_KEEP_SHOT")) std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    PixelImage img = PixelImage::LoadFile(file);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);

    // The camera's grey is 0.1 * 255 = 25.5, which is read back as 26.
    EXPECT_TRUE(PixelIs(img, 5, 5, 26, 26, 26));        // camera background
    EXPECT_TRUE(PixelIs(img, 160, 340, 255, 0, 0));     // red sprite
    EXPECT_TRUE(PixelIs(img, 360, 940, 0, 0, 255));     // button over the green sprite
    EXPECT_TRUE(PixelIs(img, 270, 900, 0, 255, 0));     // the sprite beside the button
    EXPECT_TRUE(PixelIs(img, 450, 980, 0, 255, 0));
    EXPECT_TRUE(PixelIs(img, 360, 1000, 26, 26, 26));   // below both

    // The text wraps onto three lines from the left edge of its rectangle; the last one
    // overflows below it.
    EXPECT_GT(CountBright(img, 40, 600, 680, 647), 800);
    // Each line takes 47 pixels: 600..647, 647..694 and 694..741. The rectangle ends at 720, so
    // the third line runs past it, and it needs fewer bright pixels because it is shorter.
    EXPECT_GT(CountBright(img, 40, 647, 680, 694), 800);
    EXPECT_GT(CountBright(img, 40, 694, 680, 745), 200);
    EXPECT_GT(CountBright(img, 40, 600, 60, 650), 20);
    // These three strips lie above, left of and below the text. They must hold no bright pixel, so
    // a text that is shifted or wraps onto a fourth line fails here.
    EXPECT_EQ(CountBright(img, 0, 560, 720, 600), 0);
    EXPECT_EQ(CountBright(img, 0, 600, 38, 745), 0);
    EXPECT_EQ(CountBright(img, 0, 750, 720, 880), 0);
}

TEST_F(ScenePictureTest, CyrillicGlyphsAreDrawnNotReplaced) {
    // Different letters must give different pictures; a font without them would draw the
    // same replacement box for each.
    StartHeadless(200, 100);
    Canvas* canvas = MakeNode("Canvas")->AddComponent<Canvas>();
    // The reference size equals the screen size, so one canvas unit is one pixel.
    canvas->SetReferenceResolution({200, 100});
    Node* n = AddRect(&canvas->node(), "Label", {100, 50}, {200, 100});
    auto* text = n->AddComponent<Text>();
    text->SetFontSize(60);
    text->SetAlignment(TextAnchor::MiddleCenter);
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* letter : {"Ж", "Щ", "Я"}) {
        text->SetText(letter);
        PixelImage img = Frame();
        // A blank picture would fail here, so the comparisons below are between letters that were
        // really drawn.
        EXPECT_GT(CountBright(img, 0, 0, 200, 100), 150) << letter;
        pictures.push_back(img.rgb);
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
}

// The window shows exactly the headless frame. Runs where a display exists; the test below
// brings up a virtual one for it.
TEST(WindowMode, ShowsTheSamePictureAsHeadless) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // Set before the application is created, so that SDL finds it when it chooses its video
    // driver.
    setenv("SDL_VIDEODRIVER", "x11", 1);

    // A plain TEST has no fixture of its own, so one is made by hand. The empty TestBody fills in
    // gtest's pure virtual method, and SetUp and TearDown have to be called explicitly.
    class Fixture : public RenderFixture {
        void TestBody() override {}
    } f;
    f.SetUp();
    f.StartHeadless(360, 640);
    SampleScene::Build(f);
    PixelImage headless = f.Frame();
    // The headless application goes before the windowed one is made. The scene is not built again:
    // it stays in the engine, which both applications use.
    f.app.reset();

    ApplicationOptions o;
    o.headless = false;
    o.width = 360;
    o.height = 640;
    f.app = std::make_unique<Application>(*f.engine, o);
    ASSERT_TRUE(f.app->ok()) << f.app->error();
    EXPECT_EQ(f.app->Run(3), 3u);
    PixelImage shown = f.app->ReadWindowPixels();
    PixelImage frame = f.app->renderer().ReadPixels();
    EXPECT_EQ(frame.rgb, headless.rgb);
    // The sizes are asserted before the loop because it indexes the headless picture by the length
    // of the shown one.
    ASSERT_EQ(shown.width, 360) << "the window was resized by the display";
    ASSERT_EQ(shown.height, 640);
    int differing = 0;
    for (size_t i = 0; i < shown.rgb.size(); ++i) differing += shown.rgb[i] != headless.rgb[i];
    EXPECT_EQ(differing, 0);
    // At half the reference size the points are halved too: the red sprite's centre (160, 340)
    // becomes (80, 170), and the button's (360, 940) becomes (180, 470).
    EXPECT_TRUE(PixelIs(shown, 80, 170, 255, 0, 0));
    EXPECT_TRUE(PixelIs(shown, 180, 470, 0, 0, 255));
    f.TearDown();
}

// A landscape screen: the window shows the portrait frame between black bars, exactly as the
// screenshot of that screen size does.
TEST(WindowMode, ALandscapeWindowShowsThePortraitFrameBetweenBars) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_VIDEODRIVER", "x11", 1);

    class Fixture : public RenderFixture {
        void TestBody() override {}
    } f;
    f.SetUp();
    ApplicationOptions o;
    o.headless = false;
    o.width = 360;
    o.height = 640;
    // The screen size differs from the frame size here. The portrait frame has to fit a height of
    // 360, which gives a width of 360 * 360 / 640 = 202.5.
    o.screenWidth = 640;
    o.screenHeight = 360;
    f.app = std::make_unique<Application>(*f.engine, o);
    ASSERT_TRUE(f.app->ok()) << f.app->error();
    SampleScene::Build(f);
    EXPECT_EQ(f.app->Run(3), 3u);
    PixelImage shown = f.app->ReadWindowPixels();
    ASSERT_EQ(shown.width, 640) << "the window was resized by the display";
    ASSERT_EQ(shown.height, 360);
    if (const char* keep = std::getenv("VELMORA_KEEP_SHOT")) shown.SavePNG(keep);
    PixelImage screen = f.app->ReadScreenPixels();
    EXPECT_EQ(shown.rgb, screen.rgb);
    // The frame is 203 pixels wide in the middle; nothing of the scene reaches the bars.
    int inBars = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            // Columns 218 to 420 are the 203 of the frame. They are skipped, and any pixel
            // elsewhere that is not pure black is counted.
            if (x >= 218 && x < 421) continue;
            const auto p = shown.At(x, y);
            inBars += p.r + p.g + p.b > 0;
        }
    EXPECT_EQ(inBars, 0);
    EXPECT_TRUE(PixelIs(shown, 300, 180, 26, 26, 26)) << "the camera's background in the frame";
    f.TearDown();
}

TEST(WindowMode, RunsUnderAVirtualDisplay) {
    if (std::getenv("DISPLAY")) GTEST_SKIP() << "a display exists: the window test runs directly";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    char self[4096] = {};
    // readlink does not add a closing zero. The buffer starts zeroed and its last byte is held
    // back, so the path is terminated whatever its length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    // The virtual screen of 1024 x 768 has room for both the 360 x 640 and the 640 x 360 window.
    // Only the two display tests are named, so the child run does not start this test again.
    std::string command = std::string("xvfb-run -a -s '-screen 0 1024x768x24' '") + self +
                          "' --gtest_filter=WindowMode.ShowsTheSamePictureAsHeadless:"
                          "WindowMode.ALandscapeWindowShowsThePortraitFrameBetweenBars 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (size_t got = fread(buf, 1, sizeof(buf), pipe)) out.append(buf, got);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 2 tests"), std::string::npos) << out;
    // A skipped test does not make the run fail, so a zero status alone would not show that the
    // windows were really opened.
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

}  // namespace
