// The confirmation panel of the demo's outfit choice, reached with --at outfit-choice (the story
// tapped on to the choice and its first option pressed), drawn headless and in a window under a
// virtual display: rose back and confirm buttons, the gold price tag, and the heroine wearing the
// outfit tried on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"
#include "support/PixelShare.h"
#include "platform/store/Json.h"

namespace fs = std::filesystem;
using platform::PixelImage;
using pixels::Near;
using pixels::Share;

namespace {

// The rose of the controls (UiKit::Accent, 168, 69, 112), within a little shading.
bool IsAccent(PixelImage::RGB p) { return p.r > 140 && p.r < 200 && p.g < 100 && p.b > 90 && p.b < 140; }
bool IsGold(PixelImage::RGB p) {
    return std::abs(p.r - 245) <= 24 && std::abs(p.g - 204) <= 24 && std::abs(p.b - 115) <= 24;
}
bool IsInk(PixelImage::RGB p) { return p.r < 90 && p.g < 80 && p.b < 100; }
bool IsLight(PixelImage::RGB p) { return p.r > 220 && p.g > 210 && p.b > 200; }
// The evening dress's night blue, and the red of the dress the heroine wears before it.
bool IsNightBlue(PixelImage::RGB p) { return p.b > p.r + 30 && p.b > 80 && p.r < 90; }
bool IsDressRed(PixelImage::RGB p) { return p.r > 150 && p.g < 110 && p.b < 100; }

// The heroine's skirt, below the panel.
constexpr int kSkirt[] = {280, 1215, 440, 1276};

void ExpectOutfitPanel(const fs::path& shot) {
    const PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    // Back on the left, the priced confirmation on the right, both rose with light letters.
    EXPECT_GT(Share(img, 80, 1070, 240, 1130, IsAccent), 0.5);
    EXPECT_GT(Share(img, 100, 1085, 220, 1120, IsLight), 0.03);
    EXPECT_GT(Share(img, 320, 1070, 490, 1130, IsAccent), 0.5);
    EXPECT_GT(Share(img, 350, 1085, 440, 1120, IsLight), 0.03);
    // The price: a gold tag at the confirmation's right end, with dark digits.
    EXPECT_GT(Share(img, 505, 1078, 645, 1128, IsGold), 0.5);
    EXPECT_GT(Share(img, 570, 1088, 625, 1120, IsInk), 0.05);
    // The heroine tried the evening dress on.
    EXPECT_GT(Share(img, kSkirt[0], kSkirt[1], kSkirt[2], kSkirt[3], IsNightBlue), 0.8);
    EXPECT_LT(Share(img, kSkirt[0], kSkirt[1], kSkirt[2], kSkirt[3], IsDressRed), 0.05);
}

class OutfitPanelPicture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() /
                  ("velmora-outfit-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_F(OutfitPanelPicture, HeadlessShotShowsThePanelOverTheOutfitTriedOn) {
    const fs::path shot = scratch / "headless.png";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--lang", "EN", "--at",
                                 "outfit-choice", "--seconds", "6", "--screenshot", shot.string()},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectOutfitPanel(shot);
}

TEST_F(OutfitPanelPicture, WindowShotShowsTheSamePanel) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = scratch / "window.png";
    VelmoraRun run = RunVelmora({"--data-dir", (scratch / "data").string(), "--lang", "EN", "--at", "outfit-choice",
                                 "--seconds", "7", "--screenshot", shot.string()},
                                scratch / "run",
                                "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1400x24'");
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectOutfitPanel(shot);
}

// Without the preview the same choice shows the heroine in her own red dress, so the blue
// above is the outfit tried on and not the stage.
TEST_F(OutfitPanelPicture, TheChoiceBeforeAnyPreviewShowsTheHeroinesOwnDress) {
    const fs::path content = scratch / "content";
    fs::copy(VELMORA_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path chapter = content / "Story" / "Book_1_Chapter_3.json";
    platform::Json json = platform::Json::parse(std::ifstream(chapter));
    platform::Json& parts = json["StoryChapter"]["Book_1_Chapter_3"]["_storyParts"];
    platform::Json kept = platform::Json::array();
    bool from = false;
    for (const auto& part : parts) {
        from = from || part["name"] == "B1C3_Dress_Choice";
        if (from) kept.push_back(part);
    }
    parts = kept;
    std::ofstream(chapter) << json.dump();

    const fs::path shot = scratch / "choice.png";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--lang", "EN", "--chapter",
                                 "Book_1_Chapter_3", "--seconds", "4", "--screenshot", shot.string()},
                                scratch / "run", "", content);
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.height, 1280);
    EXPECT_GT(Share(img, kSkirt[0], kSkirt[1], kSkirt[2], kSkirt[3], IsDressRed), 0.5);
    EXPECT_LT(Share(img, kSkirt[0], kSkirt[1], kSkirt[2], kSkirt[3], IsNightBlue), 0.05);
    // No confirmation yet: the options' box covers where its buttons would be.
    EXPECT_LT(Share(img, 505, 1078, 645, 1128, IsGold), 0.05);
}

}  // namespace
