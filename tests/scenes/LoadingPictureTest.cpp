// What the player sees while a chapter loads from the home screen: the book's loading picture as
// it is drawn, and the book's title picture over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Renderer.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "stage/Fader.h"
#include "support/PixelShare.h"

using platform::PixelImage;

namespace {

class LoadingPictureTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        audio = std::make_unique<platform::AudioSystem>(platform::AudioMode::Headless);
        ASSERT_NO_FATAL_FAILURE(StartHeadless());
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
    }
    void TearDown() override {
        engine->Quit();
        audio.reset();
        RenderFixture::TearDown();
    }

    std::unique_ptr<platform::AudioSystem> audio;
    std::shared_ptr<GameContent> content;
};

using pixels::Near;
using pixels::GridShare;

TEST_F(LoadingPictureTest, AChapterOpenedFromHomeLoadsBehindTheBooksPicturesAtFullBrightness) {
    GameScenes::Register(scenes(), content);
    scenes().LoadScene(std::string(SceneNames::Home));
    StepSeconds(1.5);  // the first fade has cleared
    ASSERT_TRUE(Fader::Instance());
    ASSERT_FALSE(Fader::Instance()->CatchesInput());
    BookInformation* book = content->Chapters().front().book;
    ASSERT_EQ(book->LoadingSprite(), "Books/Velmora_loading.png");

    SceneManagement::Instance()->LoadCurrentBookChapter(book);
    Step(3);  // the panel holds at least 0.2 s before the chapter may come in
    const PixelImage shot = app->renderer().ReadPixels();
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    shot.SavePNG(tempDir / "loading.png");

    // The loading picture fills the screen as drawn, above the title's band and between the
    // title and the progress bar.
    const PixelImage loading = PixelImage::LoadFile(VELMORA_CONTENT_DIR "/Books/Velmora_loading.png");
    ASSERT_EQ(loading.width, 720);
    const auto asDrawn = [&](int x, int y) { return Near(shot.At(x, y), loading.At(x, y), 10); };
    EXPECT_GT(GridShare(0, 0, 720, 380, asDrawn), 0.95);
    EXPECT_GT(GridShare(0, 600, 720, 1040, asDrawn), 0.95);

    // The title's cream letters stand in its band, where the loading picture has none.
    const PixelImage::RGB cream{255, 248, 238};
    const auto letter = [&](int x, int y) { return Near(shot.At(x, y), cream, 10); };
    const auto letterInPicture = [&](int x, int y) { return Near(loading.At(x, y), cream, 10); };
    EXPECT_GT(GridShare(72, 384, 648, 576, letter), 0.04);
    EXPECT_LT(GridShare(72, 384, 648, 576, letterInPicture), 0.001);

    StepSeconds(2);  // the chapter comes in and the panel closes
    EXPECT_EQ(scenes().GetActiveScene()->name(), "Book_1_Chapter_1");
}

}  // namespace
