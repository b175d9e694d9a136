// A landscape screen given at start: the game keeps its portrait frame, at the screen's full
// height between black bars, and draws nothing outside it (no character waiting off stage, no
// menu stretched across the width).
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"

namespace fs = std::filesystem;
using platform::PixelImage;

namespace {

struct ShapeCase {
    const char* name;
    std::vector<std::string> args;
};

class ScreenShape : public ::testing::TestWithParam<ShapeCase> {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ((std::string("velmora-shape-") + GetParam().name) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_P(ScreenShape, ALandscapeSizeShowsThePortraitFrameBetweenBlackBars) {
    const fs::path shot = scratch / "shot.png";
    std::vector<std::string> args{"--headless", "--size", "1280x720", "--data-dir", (scratch / "data").string(),
                                  "--screenshot", shot.string()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const VelmoraRun run = RunVelmora(args, scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage img = PixelImage::LoadFile(shot);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // 720 x 1280 scaled to the height: 405 pixels wide, from column 437.
    constexpr int left = 437, right = 437 + 405;
    int drawnInBars = 0, darkInFrame = 0;
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) {
            const auto p = img.At(x, y);
            const bool black = p.r + p.g + p.b == 0;
            if (x < left || x >= right) drawnInBars += !black;
            else darkInFrame += black;
        }
    EXPECT_EQ(drawnInBars, 0);
    EXPECT_LT(darkInFrame, 405 * 720 / 4 / 20) << "the frame itself is drawn";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreenShape,
                         ::testing::Values(ShapeCase{"Home", {"--seconds", "2"}},
                                           ShapeCase{"Chapter", {"--chapter", "Book_1_Chapter_1", "--seconds", "4"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
