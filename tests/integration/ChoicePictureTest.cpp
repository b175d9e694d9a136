// The picture of a choice that offers all four kinds of answer, drawn headless and in a window
// under a virtual display: a free answer, one priced in crystals with its gold price tag, one
// unlocked by a video with its rose mark, and an outfit answer with its hanger.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"
#include "support/PixelShare.h"
#include "platform/store/Json.h"

namespace fs = std::filesystem;
using platform::PixelImage;
using pixels::Near;
using pixels::Share;

namespace {

// The shipped content with the third chapter of the demo book cut to start at its choice of
// four kinds, so the choice is on screen without a tap.
fs::path MakeContent(const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(VELMORA_CONTENT_DIR, root, fs::copy_options::recursive);
    const fs::path chapter = root / "Story" / "Book_1_Chapter_3.json";
    platform::Json json = platform::Json::parse(std::ifstream(chapter));
    platform::Json& parts = json["StoryChapter"]["Book_1_Chapter_3"]["_storyParts"];
    platform::Json kept = platform::Json::array();
    bool from = false;
    for (const auto& part : parts) {
        from = from || part["name"] == "B1C3_Letter_Choice";
        if (from) kept.push_back(part);
    }
    parts = kept;
    std::ofstream(chapter) << json.dump();
    return root;
}

void ExpectFourKinds(const fs::path& shot) {
    PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    auto rose = [](PixelImage::RGB p) { return p.r > 110 && p.r > p.g + 40 && p.b > p.g; };
    auto gold = [](PixelImage::RGB p) { return Near(p, 245, 204, 115, 24); };
    auto ink = [](PixelImage::RGB p) { return p.r < 90 && p.g < 80 && p.b < 100; };
    auto light = [](PixelImage::RGB p) { return p.r > 220 && p.g > 210 && p.b > 200; };
    // Four rose buttons stacked in the choice box, each with light letters.
    for (int row : {618, 752, 890, 1018}) {
        SCOPED_TRACE(row);
        EXPECT_GT(Share(img, 100, row - 30, 460, row + 30, rose), 0.5);
        EXPECT_GT(Share(img, 160, row - 20, 460, row + 20, light), 0.02);
    }
    // The free answer has no badge: its right end is rose like the rest of it.
    EXPECT_GT(Share(img, 490, 600, 620, 650, rose), 0.6);
    // The priced answer: a gold tag with dark digits.
    EXPECT_GT(Share(img, 490, 730, 625, 785, gold), 0.5);
    EXPECT_GT(Share(img, 540, 740, 620, 775, ink), 0.05);
    // The video answer: a rose mark with light letters, not gold.
    EXPECT_LT(Share(img, 490, 860, 625, 910, gold), 0.05);
    EXPECT_GT(Share(img, 490, 860, 625, 910, light), 0.05);
    // The outfit answer: the hanger's light outline on the left.
    EXPECT_GT(Share(img, 104, 985, 156, 1035, light), 0.05);
}

class ChoicePicture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() /
                  (("velmora-choice-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) + "-" + std::to_string(::getpid()));
        content = MakeContent(scratch / "content");
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch, content;
};

TEST_F(ChoicePicture, HeadlessShotShowsAChoiceOfAllFourKinds) {
    const fs::path shot = scratch / "headless.png";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--lang", "EN", "--chapter",
                                 "Book_1_Chapter_3", "--seconds", "4", "--screenshot", shot.string()},
                                scratch / "run", "", content);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectFourKinds(shot);
}

TEST_F(ChoicePicture, WindowShotShowsTheSameChoice) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = scratch / "window.png";
    VelmoraRun run = RunVelmora({"--data-dir", (scratch / "data").string(), "--lang", "EN", "--chapter",
                                 "Book_1_Chapter_3", "--seconds", "5", "--screenshot", shot.string()},
                                scratch / "run", "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1400x24'",
                                content);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectFourKinds(shot);
}

}  // namespace
