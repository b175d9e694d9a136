// The phrase bubbles at the three text sizes as they are drawn: a long phrase makes its bubble
// grow upwards from its designed height (the name plate riding on its top edge), a short one
// leaves it as designed. The pictures are kept in the build folder under "screens/".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Node.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Renderer.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/Canvas.h"
#include "scenes/ChapterSceneBuilder.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/ReadingComforts.h"

using platform::PixelImage;
using Size = ReadingComforts::TextSize;

namespace {

// The speech bubble's paper (#FFF6E8 or so in the shipped art) against the dark test backdrop.
bool IsPaper(PixelImage::RGB p) { return p.r > 225 && p.g > 215 && p.b > 195; }

// The highest row of the middle column the paper reaches.
int PaperTop(const PixelImage& shot) {
    for (int y = 0; y < shot.height; ++y)
        if (IsPaper(shot.At(shot.width / 2, y))) return y;
    return shot.height;
}

class BubbleTextSizePicture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartHeadless());
        ASSERT_TRUE(platform::LocalizationTable::LoadTables("Localization"));
        platform::LocalizationTable::SetCurrentLanguage("RU");
        platform::Node* canvas = MakeNode("StoryCanvas");
        canvas->AddComponent<platform::Canvas>();
        viewer = ChapterSceneBuilder::BuildBubbles(*canvas);
    }
    PixelImage Show(Size size, const std::string& text, const std::string& name) {
        ReadingComforts::Current().textSize = size;
        viewer->HideBubble();
        viewer->ViewStandartUnit(ConstantKeys::PhraseTypes::Speech, text, ConstantKeys::Characters::Vanessa);
        const PixelImage shot = Frame();
        const std::filesystem::path dir = std::filesystem::current_path() / "screens";
        std::filesystem::create_directories(dir);
        shot.SavePNG(dir / ("bubble-" + name + ".png"));
        return shot;
    }
    PhraseViewer* viewer = nullptr;
};

TEST_F(BubbleTextSizePicture, ALongPhraseGrowsItsBubbleUpwardsAtTheLargerSizes) {
    const std::string longPhrase = platform::LocalizationTable::Localize("B1C1_013") + " " +
                                   platform::LocalizationTable::Localize("B1C1_012");
    const int small = PaperTop(Show(Size::Small, longPhrase, "long-small"));
    const int medium = PaperTop(Show(Size::Medium, longPhrase, "long-medium"));
    const int large = PaperTop(Show(Size::Large, longPhrase, "long-large"));
    EXPECT_LT(large, medium - 40) << "at least a line more";
    EXPECT_LE(medium, small);
    // The bubble still stands on the same place at the bottom.
    const PixelImage shot = Frame();
    EXPECT_TRUE(IsPaper(shot.At(360, 1150)));

    // A short phrase keeps the designed bubble at the designed size.
    const int shortTop = PaperTop(Show(Size::Medium, "Да.", "short-medium"));
    ReadingComforts::Current() = ReadingComforts::AsDesigned();
    EXPECT_EQ(viewer->_speech->node().rect().sizeDelta.y, viewer->_speech->DesignedHeight());
    EXPECT_GE(shortTop, small);
}

}  // namespace
