// The picture of a story scene, drawn headless and in a window under a virtual display: the
// background, the heroine over it, and a speech bubble with her name and the phrase, in the
// shipped art or, when that art is broken, as flat panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"
#include "support/PixelShare.h"

namespace fs = std::filesystem;
using platform::PixelImage;

namespace {

constexpr const char* Background = "OP_attic";

// The shipped content with its books replaced by one chapter that opens on a speech of the
// heroine over a fixed background and then waits for a tap.
fs::path MakeContent(const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "Story");
    fs::create_directories(root / "Books");
    fs::create_directories(root / "Localization");
    const fs::path shipped = VELMORA_CONTENT_DIR;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "Story" || name == "Books" || name == "Localization") continue;
        // Copied, not linked: the game refuses paths that lead out of its content folder.
        fs::copy(entry.path(), root / name, fs::copy_options::recursive);
    }
    for (const auto& entry : fs::directory_iterator(shipped / "Localization"))
        fs::copy_file(entry.path(), root / "Localization" / entry.path().filename());
    std::ofstream(root / "Localization" / "Picture.csv") << "Key,RU,EN,ES\n"
        << "PIC_001,Кто оставил здесь эту лампу?,Who left this lamp here?,¿Quién dejó aquí esta lámpara?\n";
    std::ofstream(root / "Books" / "Books.json") << R"({
  "BookProgressData": { "Picture_Progress": { "_key": "Book_1" } },
  "BookInformation": { "Picture": {
    "_bookName": "Picture", "_chapters": ["Picture_Chapter"], "_startBuyedChapterNumber": 0,
    "_isAvailable": true, "_bookProgressData": "Picture_Progress", "_nameKey": "PIC_001",
    "RU_EN_ESBookLabelSprites": ["Books/a.png", "Books/b.png", "Books/c.png"] } }
})";
    std::ofstream(root / "Story" / "Picture.json") << R"({
  "BackgroundsData": { "Picture_Backgrounds": { "_bg": [")" << Background << R"("] } },
  "StoryChapter": { "Picture_Chapter": { "_book": "Book_1", "_storyParts": [ {
    "name": "Picture_Part",
    "_units": [ {
      "LocalizationKeys": ["PIC_001"], "Phrases": ["Who left this lamp here?"],
      "_types": ["Speech"], "_emotions": ["normal"], "_character": "Velmora",
      "_bgData": "Picture_Backgrounds", "UnitBackground": ")" << Background << R"(",
      "_showCharacterOnStart": true, "_lastUnitInPart": true } ] } ] } }
})";
    return root;
}

using pixels::Near;
using pixels::GridShare;

struct Box {
    int x0, y0, x1, y1;
};
struct RGB {
    int r, g, b;
};

// What the speech bubble and its name plate look like, and where to look for them: inside the
// paper, clear of its outline (which is ink-coloured), and inside the plate, clear of its rims
// (the drawn plate has a cream inner rim, the colour of the letters).
struct BubbleLook {
    RGB paper;
    Box paperArea;
    RGB plate;
    int plateTolerance;
    Box plateArea;
};

// The shipped art: the bubble (28..692 x 948..1204) draws its cream paper from 12 pixels in at
// the top and sides to 50 above its bottom; the berry name plate (64..324 x 908..972) has its
// pill inset 11 pixels with rounded ends.
constexpr BubbleLook ArtLook{{255, 248, 238}, {68, 994, 652, 1124}, {151, 60, 100}, 28, {96, 924, 292, 954}};
// Flat panels: the paper fills the bubble's frame and the plate (56..356 x 902..966) is one colour.
constexpr BubbleLook FlatLook{{252, 245, 230}, {60, 980, 660, 1180}, {168, 69, 112}, 20, {70, 910, 342, 958}};

void ExpectStoryScene(const fs::path& shot, const PixelImage& background, const BubbleLook& look) {
    PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    auto sameAsBackground = [&](int x, int y) {
        PixelImage::RGB a = img.At(x, y), b = background.At(x, y);
        return Near(a, b.r, b.g, b.b, 24);
    };
    auto share = [&](const Box& box, auto test) { return GridShare(box.x0, box.y0, box.x1, box.y1, test); };
    // The background fills the stage above the heroine's head.
    EXPECT_GT(GridShare(150, 160, 570, 400, sameAsBackground), 0.9);
    // The heroine stands in front of it, above the bubble.
    EXPECT_LT(GridShare(300, 760, 420, 900, sameAsBackground), 0.5);
    // The speech bubble's paper across the bottom, with dark ink on it.
    auto paper = [&](int x, int y) { return Near(img.At(x, y), look.paper.r, look.paper.g, look.paper.b, 16); };
    auto ink = [&](int x, int y) { return Near(img.At(x, y), 46, 33, 60, 40); };
    EXPECT_GT(share(look.paperArea, paper), 0.6);
    EXPECT_GT(share(look.paperArea, ink), 0.005);
    // The name plate over the bubble's corner, with her name in light letters.
    auto plate = [&](int x, int y) {
        return Near(img.At(x, y), look.plate.r, look.plate.g, look.plate.b, look.plateTolerance);
    };
    auto letters = [&](int x, int y) { return Near(img.At(x, y), 252, 244, 228, 30); };
    EXPECT_GT(share(look.plateArea, plate), 0.5);
    EXPECT_GT(share(look.plateArea, letters), 0.03);
}

class StoryPicture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() /
                  ("velmora-picture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()));  // apart from the same test run from another build tree
        content = MakeContent(scratch / "content");
        background = PixelImage::LoadFile(content / "Backgrounds" / (std::string(Background) + ".png"));
        ASSERT_FALSE(background.empty());
    }
    void TearDown() override { fs::remove_all(scratch); }

    fs::path scratch, content;
    PixelImage background;
};

TEST_F(StoryPicture, HeadlessShotShowsBackgroundHeroineAndHerSpeechBubble) {
    const fs::path shot = scratch / "headless.png";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--chapter",
                                 "Picture_Chapter", "--seconds", "5", "--screenshot", shot.string()},
                                scratch / "run", "", content);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectStoryScene(shot, background, ArtLook);
}

// Without a bubble art description the story is drawn with flat panels, with a warning; a
// damaged description is refused at start with its file and place, as damaged content is.
TEST_F(StoryPicture, MissingArtFallsBackToFlatPanelsAndDamagedArtIsRefused) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& ui);
        const char* warning;
        bool starts;
    };
    const Case cases[] = {
        {"manifest missing", [](const fs::path& ui) { fs::remove(ui / "bubbles.json"); }, "no \"UI/bubbles.json\"", true},
        {"manifest not JSON", [](const fs::path& ui) { std::ofstream(ui / "bubbles.json") << "{ \"bubble_speech\": [1, "; },
         "UI/bubbles.json: /bubble_speech/1: the text is not valid JSON", false},
        {"pictures missing",
         [](const fs::path& ui) {
             fs::remove(ui / "bubble_speech.png");
             fs::remove(ui / "name_plate.png");
         },
         "UI/bubbles.json: /bubble_speech/file: the picture \"UI/bubble_speech.png\" is not shipped", false},
        {"entries malformed",
         [](const fs::path& ui) {
             std::ofstream(ui / "bubbles.json") << R"({
  "bubble_speech": { "file": "UI/bubble_speech.png", "size": [640, 240], "border": [400, 52, 400, 62],
                     "padding": [36, 40, 36, 64], "text": "#2E2140" },
  "name_plate": { "file": "UI/name_plate.png", "size": [260, 64], "border": [32, 30, 32, 30],
                  "padding": [24, 8, 24, 10], "text": "rose" },
  "bubble_thought": [] })";
         },
         "UI/bubbles.json: /name_plate/text: expected a colour", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path broken = scratch / "broken";
        fs::remove_all(broken);
        fs::copy(content, broken, fs::copy_options::recursive);
        c.damage(broken / "UI");
        const fs::path shot = scratch / "broken.png";
        fs::remove(shot);
        VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "broken-data").string(), "--chapter",
                                     "Picture_Chapter", "--seconds", "5", "--screenshot", shot.string()},
                                    scratch / "run", "", broken);
        EXPECT_NE((run.out + run.err).find(c.warning), std::string::npos) << run.err;
        if (c.starts) {
            ASSERT_EQ(run.status, 0) << run.err;
            ExpectStoryScene(shot, background, FlatLook);
        } else {
            EXPECT_NE(run.status, 0) << run.err;
            EXPECT_FALSE(fs::exists(shot));
        }
        fs::remove_all(scratch / "broken-data");
    }
}

TEST_F(StoryPicture, WindowShotShowsTheSameScene) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = scratch / "window.png";
    // The window runs in real time, as a player sees it; its audio stays off.
    VelmoraRun run = RunVelmora({"--data-dir", (scratch / "data").string(), "--chapter", "Picture_Chapter",
                                 "--seconds", "5", "--screenshot", shot.string()},
                                scratch / "run", "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1400x24'",
                                content);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectStoryScene(shot, background, ArtLook);
}

}  // namespace
