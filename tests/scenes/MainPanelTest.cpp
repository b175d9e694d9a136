/*
 * Builds the persistent menus over a one-book catalogue parsed from JSON text, then checks what
 * hiding and reopening the home page does to that book's entry. Both tests set the content root,
 * parse the catalogue and build the menus with the home page shown. CloseAllMenus then stands for
 * leaving into a chapter and OpenHome for coming back. One test watches the cover's pixels, the
 * other the progress bar and its label.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "content/BookCatalogue.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "content/BookInformation.h"
#include "scenes/PersistentLayer.h"
#include "support/EngineFixture.h"
#include "ui/MainPanel.h"
#include "ui/MainUIRouter.h"

using namespace platform;

namespace {

// The cover and the three label sprites name the same file, so the one picture written by the test
// serves them all.
constexpr const char* kBooks = R"({
  "BookProgressData": { "SagaSlot": { "_key": "Book_1" } },
  "BookInformation": {
    "Saga": { "_bookName": "Saga", "_chapters": ["Saga_1"], "_bookProgressData": "SagaSlot",
              "_bookSprite": "Books/cover.png", "_isAvailable": true, "_nameKey": "B1",
              "RU_EN_ESBookLabelSprites": ["Books/cover.png", "Books/cover.png", "Books/cover.png"] } } })";

class MainPanelTest : public EngineFixture {};

// The home menu is hidden for the whole chapter; its covers must not keep their pixels then.
TEST_F(MainPanelTest, HiddenPageFreesItsCoverUntilShownAgain) {
    std::filesystem::create_directories(tempDir / "Books");
    // 2 x 2 pixels of three bytes make the 12 bytes, all 90, so the red channel must read back as
    // 90/255.
    PixelImage picture{2, 2, std::vector<uint8_t>(12, 90)};
    ASSERT_TRUE(picture.SavePNG(tempDir / "Books/cover.png"));
    ASSERT_TRUE(ContentRoot::Set(tempDir));
    std::vector<ContentProblem> problems;
    std::unique_ptr<BookCatalogue> books = BookCatalogue::Parse(kBooks, "books.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.front().ToString();

    const PersistentLayer::Menus menus = PersistentLayer::BuildMenus(*scene, books.get(), true);
    Node* entry = menus.mainPanel->node().Find("Carousel/Content/Book_Saga");
    ASSERT_NE(entry, nullptr);
    Image* cover = entry->Find("Card/Cover")->GetComponent<Image>();
    // Loading the same path must hand back the texture the cover already uses, as the check below
    // demands. Otherwise the pixel checks would watch a second copy.
    const auto art = Texture::Load("Books/cover.png");
    ASSERT_TRUE(art);
    ASSERT_EQ(cover->sprite(), art);

    // The second round proves that OpenHome brought the pixels back after the first round freed
    // them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(art->GetPixel(1, 1).r, 90 / 255.0f);  // drawn while shown
        EXPECT_TRUE(art->pixelsHeld());
        menus.router->CloseAllMenus();  // as when a chapter opens
        EXPECT_FALSE(entry->activeInHierarchy());
        EXPECT_FALSE(art->pixelsHeld());
        EXPECT_EQ(cover->sprite(), art);
        menus.router->OpenHome();
    }
    Step();
}

// The pages are drawn again each time the carousel opens, so a book shows the chapter reached
// in the chapter just played.
TEST_F(MainPanelTest, ReopeningTheCarouselShowsTheChapterReached) {
    // With three chapters the bar moves in thirds: 1/3 on the first chapter, 2/3 after one
    // advance.
    constexpr const char* kThree = R"({
      "BookProgressData": { "SagaSlot": { "_key": "Book_1" } },
      "BookInformation": {
        "Saga": { "_bookName": "Saga", "_chapters": ["Saga_1", "Saga_2", "Saga_3"], "_bookProgressData": "SagaSlot",
                  "_isAvailable": true, "_nameKey": "B1", "RU_EN_ESBookLabelSprites": ["Books/l.png", "Books/l.png", "Books/l.png"] } } })";
    ASSERT_TRUE(ContentRoot::Set(tempDir));
    std::vector<ContentProblem> problems;
    std::unique_ptr<BookCatalogue> books = BookCatalogue::Parse(kThree, "books.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.front().ToString();
    const PersistentLayer::Menus menus = PersistentLayer::BuildMenus(*scene, books.get(), true);
    Step();
    Text* progress = menus.mainPanel->node().Find("Carousel/Content/Book_Saga/Card/Progress/Label")->GetComponent<Text>();
    const Slider* bar = menus.mainPanel->node().Find("Carousel/Content/Book_Saga/Card/Progress/Track")->GetComponent<Slider>();
    EXPECT_NEAR(bar->value(), 1.0f / 3, 1e-4);
    const std::string first = progress->text();
    BookInformation* book = books->FindBook("Saga");
    // The two calls together move the book from chapter 1 to chapter 2. The menus were built from
    // this catalogue, so reopening reads the new level without a rebuild.
    book->BuyNextChapter();
    book->UpdateChapterLevel();
    menus.router->CloseAllMenus();  // a chapter is played
    menus.router->OpenHome();
    EXPECT_NEAR(bar->value(), 2.0f / 3, 1e-4);
    EXPECT_NE(progress->text(), first);
    // The spaces keep the 2 from matching a digit inside a longer number.
    EXPECT_NE(progress->text().find(" 2 "), std::string::npos) << progress->text();
}

}  // namespace
