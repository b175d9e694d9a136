// The picture of a story scene, drawn headless and in a window under a virtual display: the
// background, the heroine over it, and a speech bubble with her name and the phrase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"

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

bool Near(PixelImage::RGB a, int r, int g, int b, int tolerance) {
    return std::abs(a.r - r) <= tolerance && std::abs(a.g - g) <= tolerance && std::abs(a.b - b) <= tolerance;
}

// Share of the points of a grid over [x0,x1)×[y0,y1) that pass `test`.
template <typename Test>
double Share(const PixelImage& img, int x0, int y0, int x1, int y1, Test test) {
    int passed = 0, total = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = x0; x < x1; x += 4) {
            ++total;
            if (test(x, y)) ++passed;
        }
    return total ? static_cast<double>(passed) / total : 0;
}

void ExpectStoryScene(const fs::path& shot, const PixelImage& background) {
    PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    auto sameAsBackground = [&](int x, int y) {
        PixelImage::RGB a = img.At(x, y), b = background.At(x, y);
        return Near(a, b.r, b.g, b.b, 24);
    };
    // The background fills the stage above the heroine's head.
    EXPECT_GT(Share(img, 150, 160, 570, 400, sameAsBackground), 0.9);
    // The heroine stands in front of it, above the bubble.
    EXPECT_LT(Share(img, 300, 760, 420, 900, sameAsBackground), 0.5);
    // The speech bubble's paper across the bottom, with dark ink on it.
    const int top = static_cast<int>(1280 * 0.74f), bottom = static_cast<int>(1280 * 0.94f);
    auto paper = [&](int x, int y) { return Near(img.At(x, y), 250, 243, 229, 16); };
    auto ink = [&](int x, int y) { return Near(img.At(x, y), 51, 36, 56, 40); };
    EXPECT_GT(Share(img, 60, top + 10, 660, bottom - 10, paper), 0.6);
    EXPECT_GT(Share(img, 60, top + 10, 660, bottom - 10, ink), 0.005);
    // The name plate over the bubble's corner, with her name in light letters.
    auto plate = [&](int x, int y) { return Near(img.At(x, y), 212, 107, 133, 20); };
    auto letters = [&](int x, int y) { return Near(img.At(x, y), 250, 240, 219, 30); };
    EXPECT_GT(Share(img, 30, top - 110, 400, top, plate), 0.2);
    EXPECT_GT(Share(img, 30, top - 110, 400, top, letters), 0.01);
}

class StoryPicture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() /
                  ("velmora-picture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    ExpectStoryScene(shot, background);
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
    ExpectStoryScene(shot, background);
}

}  // namespace
