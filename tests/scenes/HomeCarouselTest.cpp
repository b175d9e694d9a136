// The home carousel as the player meets it in the shipped content: a swipe turns one page and
// snaps, the open button's colour and taps follow the current book, and opening a book leaves
// the carousel for the book panel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/BookInformation.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Button.h"
#include "platform/core/SceneManager.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/RectLayoutMath.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "support/PixelShare.h"
#include "ui/BookPanel.h"
#include "ui/MainPanel.h"

using namespace platform;
using Velmora2::UI::BookPanel;
using Velmora2::UI::MainPanel;

namespace {

class HomeCarouselTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        audio = std::make_unique<AudioSystem>(AudioMode::Headless);
        // An assertion that fails inside StartHeadless returns only from there; the macro ends
        // SetUp as well, so no scene is loaded without a running engine.
        ASSERT_NO_FATAL_FAILURE(StartHeadless());
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
        GameScenes::Register(scenes(), content);
        scenes().LoadScene(std::string(SceneNames::Home));
        StepSeconds(1.5);  // the first fade has cleared
        panel = FindObjectOfType<MainPanel>();
        ASSERT_NE(panel, nullptr);
        carousel = panel->ScrollSnap();
        ASSERT_NE(carousel, nullptr);
        // The shipped book first, then the one still to come.
        ASSERT_EQ(panel->ViewCount(), 2);
        // The tests count on this order: page 0 is the book that can be opened, page 1 the locked
        // one.
        ASSERT_TRUE(panel->View(0)->IsAvailable());
        ASSERT_FALSE(panel->View(1)->IsAvailable());
        input = std::make_unique<InputSimulator>(*engine);
    }
    void TearDown() override {
        // The simulator was built on *engine, so it goes before the engine quits, while the audio
        // system stays until the engine has quit.
        input.reset();
        engine->Quit();
        audio.reset();
        RenderFixture::TearDown();
    }

    Rect ScreenRect(const Node& n) const { return RectLayoutMath::ScreenRect(n); }
    // Right to left across most of the carousel, or back.
    void Swipe(bool toNext) {
        // The pointer travels from 80% to 20% of the width, or back. On a carousel 600 wide at x =
        // 0 it goes from 480 to 120 in 8 moves of 45, with a frame after each so that the drag
        // arrives as a movement and not as one jump.
        const Rect r = ScreenRect(carousel->node());
        const float y = r.y + r.h * 0.5f;
        const Vec2 from{r.x + r.w * (toNext ? 0.8f : 0.2f), y}, to{r.x + r.w * (toNext ? 0.2f : 0.8f), y};
        input->Press(from);
        Step();
        for (int i = 1; i <= 8; ++i) {
            const float t = float(i) / 8;
            input->Move({from.x + (to.x - from.x) * t, y});
            Step();
        }
        Step(10);  // held still: a swipe by its length, not a flick
        input->Release(to);
        Step();
    }
    // The open button's colour beside its label.
    PixelImage::RGB OpenButtonColor() {
        // The sample lies 12 pixels right of the button's left edge at half its height, so a label
        // reaching that far left would spoil it.
        const Rect r = ScreenRect(panel->OpenBookButton()->node());
        const PixelImage shot = Frame();
        return shot.At(static_cast<int>(r.x + 12), static_cast<int>(r.y + r.h * 0.5f));
    }
    // Adding 0.5 makes the cast round to the nearest value instead of down: a channel of 0.5 gives
    // 127.5 + 0.5 = 128. Channels are expected between 0 and 1.
    static PixelImage::RGB Rgb(Color c) {
        return {static_cast<uint8_t>(c.r * 255 + 0.5f), static_cast<uint8_t>(c.g * 255 + 0.5f),
                static_cast<uint8_t>(c.b * 255 + 0.5f)};
    }

    std::unique_ptr<AudioSystem> audio;
    std::shared_ptr<GameContent> content;
    std::unique_ptr<InputSimulator> input;
    MainPanel* panel = nullptr;
    Carousel* carousel = nullptr;
};

TEST_F(HomeCarouselTest, ASwipeTurnsOnePageAndSnapsThere) {
    const float pageWidth = ScreenRect(carousel->node()).w;
    Swipe(true);
    // The page number changes with the release, but the movement to the page ends later, which is
    // why the position is checked only after another second.
    EXPECT_EQ(carousel->currentPage(), 1);
    StepSeconds(1);
    EXPECT_FALSE(carousel->snapping());
    EXPECT_NEAR(ScreenRect(*carousel->Pages()[1]).x, ScreenRect(carousel->node()).x, 1.0f);
    Swipe(true);  // nothing past the last page
    StepSeconds(1);
    EXPECT_EQ(carousel->currentPage(), 1);
    EXPECT_NEAR(ScreenRect(*carousel->Pages()[1]).x, ScreenRect(carousel->node()).x, 1.0f);
    Swipe(false);
    StepSeconds(1);
    EXPECT_EQ(carousel->currentPage(), 0);
    // Page 1 is measured again: with page 0 in place it lies one page width to the right.
    EXPECT_NEAR(ScreenRect(*carousel->Pages()[1]).x, ScreenRect(carousel->node()).x + pageWidth, 1.0f);
}

TEST_F(HomeCarouselTest, TheOpenButtonTakesTheColourAndTapsOfTheCurrentBook) {
    const auto available = Rgb(panel->AvailableColor()), locked = Rgb(panel->LockedColor());
    // The two colours must lie clearly apart, or the tolerance of 6 used below could accept one
    // for the other.
    ASSERT_FALSE(pixels::Near(available, locked, 40));
    const struct { bool toNext; int page; bool opens; PixelImage::RGB color; } steps[] = {
        {true, 1, false, locked}, {false, 0, true, available}};
    const auto first = OpenButtonColor();
    // The channels are cast to int because a uint8_t would be printed as a character.
    EXPECT_TRUE(pixels::Near(first, available, 6)) << int(first.r) << "," << int(first.g) << "," << int(first.b);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.page);
        Swipe(s.toNext);
        StepSeconds(0.5);  // past the colour's tween
        ASSERT_EQ(carousel->currentPage(), s.page);
        const auto seen = OpenButtonColor();
        EXPECT_TRUE(pixels::Near(seen, s.color, 6)) << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
        EXPECT_EQ(panel->OpenBookButton()->interactable(), s.opens);
    }
}

TEST_F(HomeCarouselTest, OpeningABookClosesTheCarouselAndALockedOneStaysShut) {
    auto* bookPanel = FindObjectOfType<BookPanel>();
    // The search gives null for a hidden panel, so it has to be repeated once the book is open.
    ASSERT_EQ(bookPanel, nullptr) << "the book panel starts hidden";
    Swipe(true);
    StepSeconds(0.5);
    Button* lockedCard = carousel->Pages()[1]->Find("Card")->GetComponent<Button>();
    // A locked book can be tried from its card and from the open button, and both must refuse the
    // click.
    EXPECT_FALSE(lockedCard->Click());
    EXPECT_FALSE(panel->OpenBookButton()->Click());
    Step();
    EXPECT_TRUE(panel->node().activeInHierarchy());
    EXPECT_EQ(FindObjectOfType<BookPanel>(), nullptr);

    // Back on page 0 the same open button must work again, so the refusal above belonged to the
    // book and not to the button.
    Swipe(false);
    StepSeconds(0.5);
    ASSERT_TRUE(panel->OpenBookButton()->Click());
    Step();
    bookPanel = FindObjectOfType<BookPanel>();
    ASSERT_NE(bookPanel, nullptr);
    // The book on the first page must also be the one that the first chapter of the content
    // belongs to.
    EXPECT_EQ(bookPanel->CurrentBook(), content->Chapters().front().book);
    EXPECT_FALSE(panel->node().activeInHierarchy());
}

}  // namespace
