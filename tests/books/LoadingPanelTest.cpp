/*
 * Checks that the loading panel holds the pixels of its two pictures only while it is open, and
 * that it hides an image which was given no picture. The setup writes two small PNG files, points
 * the content root at them and wires a panel by hand from plain UI nodes. The tests then open and
 * close the panel and look at the textures and images it was given.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "books/LoadingPanel.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class LoadingPanelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::filesystem::create_directories(tempDir / "Books");
        // Four pixels of three bytes each make the 12 bytes. Each channel is 200, which reads back
        // as 200/255, and alpha reads as 1 since the picture has none.
        PixelImage picture{2, 2, std::vector<uint8_t>(12, 200)};
        ASSERT_TRUE(picture.SavePNG(tempDir / "Books/loading.png"));
        ASSERT_TRUE(picture.SavePNG(tempDir / "Books/title.png"));
        ASSERT_TRUE(ContentRoot::Set(tempDir));
        Node* panelNode = MakeNode("LoadingPanel");
        // Kept inactive until Wire has run, so that the panel becomes active with its images and
        // slider already set.
        panelNode->SetActive(false);
        group = panelNode->AddComponent<CanvasGroup>();
        picture_ = panelNode->CreateChild("Picture")->AddComponent<Image>();
        auto* slider = panelNode->CreateChild("Bar")->AddComponent<Slider>();
        title = panelNode->CreateChild("Title")->AddComponent<Image>();
        panel = panelNode->AddComponent<LoadingPanel>();
        panel->Wire(picture_, slider, title);
        panelNode->SetActive(true);
    }

    CanvasGroup* group = nullptr;
    Image* picture_ = nullptr;
    Image* title = nullptr;
    LoadingPanel* panel = nullptr;
};

TEST_F(LoadingPanelTest, ClosedPanelFreesItsPicturesPixelsUntilOpenedAgain) {
    const auto loading = Texture::Load("Books/loading.png");
    const auto label = Texture::Load("Books/title.png");
    ASSERT_TRUE(loading && label);
    // The second round shows that a freed picture can be read from its file again: GetPixel must
    // give the same colour as the first time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        panel->Open(loading, label, 0);
        EXPECT_EQ(group->alpha(), 1);
        // Shown: the pictures are read and stay in memory while open.
        EXPECT_EQ(loading->GetPixel(1, 1), (Color{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1}));
        EXPECT_EQ(label->GetPixel(0, 0).a, 1);
        EXPECT_TRUE(loading->pixelsHeld());
        EXPECT_TRUE(label->pixelsHeld());
        panel->Close();
        EXPECT_EQ(group->alpha(), 0);
        // Asked before anything reads a pixel, because GetPixel may bring the pixels back into
        // memory.
        EXPECT_FALSE(loading->pixelsHeld());
        EXPECT_FALSE(label->pixelsHeld());
        // The pictures stay set, same size, ready to be read again.
        EXPECT_EQ(picture_->sprite(), loading);
        EXPECT_EQ(title->sprite(), label);
        EXPECT_EQ(loading->width(), 2);
    }
}

TEST_F(LoadingPanelTest, ClosingBeforeAnyOpenOrWithMadePicturesIsHarmless) {
    // Nothing has been opened yet, so the panel has no pictures to free here.
    panel->Close();
    const uint8_t rgba[4] = {10, 20, 30, 255};
    // Made from four bytes in memory and not from a file. The label is left null as well, so
    // closing has to cope with a missing picture.
    const auto made = Texture::FromPixels(1, 1, rgba, "made");
    panel->Open(made, nullptr, 0);
    panel->Close();
    // Pictures without a file keep their pixels: there is nothing to read them back from.
    EXPECT_TRUE(made->pixelsHeld());
    EXPECT_EQ(made->GetPixel(0, 0).a, 1);
}

// A book may lack either picture; its image would otherwise draw a bare rectangle of its colour.
TEST_F(LoadingPanelTest, AnImageGivenNoPictureIsHiddenUntilOpenedWithOne) {
    const auto loading = Texture::Load("Books/loading.png");
    const auto label = Texture::Load("Books/title.png");
    ASSERT_TRUE(loading && label);
    panel->Open(nullptr, label, 0);
    EXPECT_FALSE(picture_->enabled());
    EXPECT_TRUE(title->enabled());
    // Opened again without closing in between. The two pictures swap roles, so Open has to both
    // show and hide an image according to what it is given this time.
    panel->Open(loading, nullptr, 0);
    EXPECT_TRUE(picture_->enabled());
    EXPECT_EQ(picture_->sprite(), loading);
    EXPECT_FALSE(title->enabled());
}

}  // namespace
