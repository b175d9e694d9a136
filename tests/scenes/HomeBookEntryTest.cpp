#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "platform/core/Button.h"
#include "platform/ui/Image.h"
#include "scenes/HomeBookEntry.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class HomeBookEntryTest : public EngineFixture {};

// The home menu is hidden for the whole chapter; its covers must not keep their pixels then.
TEST_F(HomeBookEntryTest, HiddenEntryFreesItsCoverUntilShownAgain) {
    std::filesystem::create_directories(tempDir / "Books");
    PixelImage picture{2, 2, std::vector<uint8_t>(12, 90)};
    ASSERT_TRUE(picture.SavePNG(tempDir / "Books/cover.png"));
    ASSERT_TRUE(ContentRoot::Set(tempDir));
    const auto art = Texture::Load("Books/cover.png");
    ASSERT_TRUE(art);

    Node* menu = MakeNode("Menu");
    Node* entryNode = menu->CreateChild("Book");
    entryNode->SetActive(false);
    entryNode->AddComponent<Button>();
    auto* cover = entryNode->CreateChild("Cover")->AddComponent<Image>();
    cover->SetSprite(art);
    entryNode->AddComponent<HomeBookEntry>()->SetCover(cover);
    entryNode->SetActive(true);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(art->GetPixel(1, 1).r, 90 / 255.0f);  // drawn while shown
        EXPECT_TRUE(art->pixelsHeld());
        menu->SetActive(false);  // hiding the menu hides the entry with it
        EXPECT_FALSE(art->pixelsHeld());
        EXPECT_EQ(cover->sprite(), art);
        menu->SetActive(true);
    }
    Step();
}

}  // namespace
