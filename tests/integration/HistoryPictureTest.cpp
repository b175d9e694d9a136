// The history panel of the first chapter, reached with --at history (the story tapped on, its
// first choice taken, then the history button pressed), drawn headless in each language: the
// gold title and the back button over a night backdrop that hides the story, the lines read, and
// the choice taken on its rose band.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"
#include "support/PixelShare.h"

namespace fs = std::filesystem;
using platform::PixelImage;
using pixels::Near;
using pixels::Share;

namespace {

// UiKit::Night, the backdrop.
bool IsNight(PixelImage::RGB p) { return Near(p, 33, 23, 48, 6); }
bool IsGold(PixelImage::RGB p) { return Near(p, 245, 204, 115, 24); }
// UiKit::Accent at 45% over the night: the band of the choice taken.
bool IsBand(PixelImage::RGB p) { return Near(p, 95, 44, 77, 14); }
// The rose of the back button's disc.
bool IsRose(PixelImage::RGB p) { return p.r > 120 && p.g < 90 && p.b > 70 && p.r > p.b; }
// Parchment and lavender letters.
bool IsLight(PixelImage::RGB p) { return p.r > 180 && p.g > 170 && p.b > 170; }

class HistoryPicture : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("velmora-history-" + std::string(GetParam()) + "-" +
                                               std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_P(HistoryPicture, HeadlessShotShowsTheLinesReadAndTheChoiceTaken) {
    const fs::path shot = scratch / "history.png";
    VelmoraRun run = RunVelmora({"--headless", "--comforts", "on", "--data-dir", (scratch / "data").string(), "--lang",
                                 GetParam(), "--at", "history", "--seconds", "15", "--screenshot", shot.string()},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);

    // The title in gold at the top left, the back button at the top right.
    EXPECT_GT(Share(img, 40, 44, 300, 104, IsGold), 0.08);
    EXPECT_GT(Share(img, 616, 36, 680, 100, IsRose), 0.4);
    // The backdrop hides the story: the margins and the bottom (where the bubble stands) are night.
    EXPECT_GT(Share(img, 0, 140, 36, 1280, IsNight), 0.97);
    EXPECT_GT(Share(img, 0, 1200, 720, 1280, IsNight), 0.97);
    // Lines of light letters fill the list.
    EXPECT_GT(Share(img, 40, 160, 680, 1180, IsLight), 0.03);

    // One band across the list, as tall as a name over a line, with light letters on it.
    int bandRows = 0, firstBandRow = -1;
    for (int y = 150; y < 1200; ++y)
        if (Share(img, 44, y, 676, y + 1, IsBand) > 0.6) {
            ++bandRows;
            if (firstBandRow < 0) firstBandRow = y;
        }
    EXPECT_GT(bandRows, 70);
    EXPECT_LT(bandRows, 130);
    ASSERT_GE(firstBandRow, 0);
    EXPECT_GT(Share(img, 56, firstBandRow + 44, 400, firstBandRow + 84, IsLight), 0.04) << "the choice's text";
    EXPECT_GT(Share(img, 56, firstBandRow + 8, 260, firstBandRow + 40, IsGold), 0.05) << "\"your choice\"";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, HistoryPicture, ::testing::Values("RU", "EN", "ES"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
