/*
 * Tests the menu shown during a chapter: how its buttons unfold and fold, how Escape drives it,
 * what sharing a picture writes and reports, and how the preview mode moves the camera. The
 * fixture builds the menu over a plain red picture, so a shared image tells by its colour whether
 * the controls were left out. A fake share sheet records the requests, and a test answers them by
 * calling Complete. Sharing therefore runs as a click, one frame in which the picture is taken,
 * and then the answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/Toasts.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/services/FakeShareSheet.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/render/RenderFixture.h"
#include "scenes/BackNavigator.h"
#include "scenes/MenuScreens.h"
#include "stage/CameraZoomer.h"
#include "ui/IngameMenu.h"

using namespace platform;

namespace {

// The in-game menu as a chapter builds it, over a red picture, drawn headless; the share sheet
// is a fake and the cache folder the test's own.
class IngameMenuTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The share test depends on this size, both for the picture's measures and for the point
        // it samples.
        StartHeadless(720, 1280);
        sheet = std::make_shared<FakeShareSheet>();
        Services::SetShareSheet(sheet);
        Velmora2::UI::ShareButton::SetCacheFolder(tempDir / "cache");
        Node* canvas = MakeNode("StoryCanvas");
        canvas->AddComponent<Canvas>();
        Node* picture = canvas->CreateChild("Picture");
        RectLayout& r = picture->rect();
        // Anchors from corner to corner stretch the picture over the whole canvas, so there is red
        // under every control.
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        picture->AddComponent<Image>()->SetColor({1, 0, 0, 1});
        Node* other = canvas->CreateChild("OtherControl");
        group = other->AddComponent<CanvasGroup>();
        // The group stands for the chapter's other controls; the share test follows its alpha.
        MenuScreens::BuildIngameMenu(*canvas, {group});
        menu = canvas->FindChild("IngameMenuButton");
        Step();
    }
    void TearDown() override {
        // The fake sheet was set through a static call and would otherwise stay in place for the
        // next test.
        Services::UseFakes();
        RenderFixture::TearDown();
    }
    // The unfolding buttons are siblings of the menu button, not its children, so they are looked
    // up through its parent.
    Button* Of(const char* name) const { return menu->parent()->FindChild(name)->GetComponent<Button>(); }

    std::shared_ptr<FakeShareSheet> sheet;
    CanvasGroup* group = nullptr;
    Node* menu = nullptr;
};

TEST_F(IngameMenuTest, UnfoldsStaggeredAndFoldingDisablesTheButtonsAtOnce) {
    const char* names[] = {"ShareButton", "SettingsButton", "WardrobeButton"};
    for (const char* name : names) {
        EXPECT_FALSE(Of(name)->interactable()) << name;
        EXPECT_EQ(Of(name)->node().localScale.x, 0) << name;
    }
    menu->GetComponent<Button>()->Click();
    // The buttons take clicks at once, while their scale is still growing from 0.
    for (const char* name : names) EXPECT_TRUE(Of(name)->interactable()) << name;
    StepSeconds(1.15);  // the share button's delay (0.1) and its second have passed, not the others'
    EXPECT_FLOAT_EQ(Of("ShareButton")->node().localScale.x, 1);
    EXPECT_LT(Of("WardrobeButton")->node().localScale.x, 1);

    // Folds while the wardrobe button is still unfolding, so the fold has to take over from an
    // animation that is not finished.
    menu->GetComponent<Button>()->Click();
    for (const char* name : names) EXPECT_FALSE(Of(name)->interactable()) << name;
    StepSeconds(1.5);
    for (const char* name : names) EXPECT_EQ(Of(name)->node().localScale.x, 0) << name;
}

// Escape in a chapter (no popup, no menu over it) unfolds the in-game menu and folds it again.
TEST_F(IngameMenuTest, EscapeOpensAndClosesTheMenu) {
    auto* toggle = menu->GetComponent<OpenIngameAdditionalMenuButton>();
    ASSERT_NE(toggle, nullptr);
    for (bool opened : {true, false, true}) {
        SCOPED_TRACE(opened ? "opens" : "closes");
        EXPECT_TRUE(BackNavigator::GoBack());
        EXPECT_EQ(toggle->IsOpened(), opened);
        EXPECT_EQ(Of("SettingsButton")->interactable(), opened);
        // Far less than the unfolding takes, so the state must follow each press without waiting
        // for the animation.
        StepSeconds(0.1);
    }
}

TEST_F(IngameMenuTest, ShareWritesThePictureWithoutTheControlsAndHandsItToTheSheetOnce) {
    menu->GetComponent<Button>()->Click();
    StepSeconds(1.5);
    // A value other than 1, so that the check below shows that sharing sets the group to full
    // alpha and does not merely leave it alone.
    group->SetAlpha(0.4f);
    Button* share = Of("ShareButton");
    share->Click();
    share->Click();  // within the same frame: one picture, one sheet
    Step();
    ASSERT_EQ(sheet->requests.size(), 1u);
    const std::filesystem::path file = tempDir / "cache" / "shared img.png";
    EXPECT_EQ(sheet->requests[0].file, file);
    EXPECT_EQ(sheet->requests[0].url, Velmora2::UI::ShareButton::StoreRef);
    EXPECT_EQ(sheet->requests[0].mimeType, "");
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(share->node().GetComponent<CanvasGroup>()->alpha(), 1);
    const PixelImage picture = PixelImage::LoadFile(file);
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 1280);
    // Where the menu's buttons are drawn, the picture shows only what is under them.
    const PixelImage::RGB underShare = picture.At(648, 184);
    // The point lies on the share button, which was unfolded beforehand; red here means that the
    // button was not drawn into the picture.
    EXPECT_GT(underShare.r, 240);
    EXPECT_LT(underShare.g, 20);
    // A later share replaces the same file.
    std::filesystem::resize_file(file, 1);
    sheet->Complete(ShareResult::Cancelled, "mail");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Share result: Cancelled, selected app: mail"));
    share->Click();
    Step();
    EXPECT_EQ(sheet->requests.size(), 2u);
    // The file had been cut to one byte, so a larger size proves that it was written again.
    EXPECT_GT(std::filesystem::file_size(file), 1u);
}

// The player is told what became of the picture; a cancelled sheet says nothing.
TEST_F(IngameMenuTest, AShareSaysWhatBecameOfThePicture) {
    std::vector<std::string> toasts;
    // Declared after toasts, so the connection is cut before the vector it fills is destroyed.
    ScopedConnection heard = Toasts::Shown.Connect([&](const std::string& key, int) { toasts.push_back(key); });
    // Success alone does not decide the text: the targets desktop-folder and download count as
    // saved, while mail counts as shared.
    const struct {
        ShareResult result;
        const char* target;
        std::vector<std::string> toasts;
    } cases[] = {{ShareResult::Success, "mail", {"SCN_TOAST_SHARED"}},
                 {ShareResult::Success, "desktop-folder", {"SCN_TOAST_SAVED"}},
                 {ShareResult::Success, "download", {"SCN_TOAST_SAVED"}},
                 {ShareResult::Failure, "", {"SCN_TOAST_SHARE_FAILED"}},
                 {ShareResult::Cancelled, "mail", {}}};
    menu->GetComponent<Button>()->Click();
    StepSeconds(1.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ShareResultName(c.result)) + " " + c.target);
        toasts.clear();
        Of("ShareButton")->Click();
        Step();
        ASSERT_TRUE(sheet->Complete(c.result, c.target));
        EXPECT_EQ(toasts, c.toasts);
    }
}

TEST_F(IngameMenuTest, PreviewZoomsTheCameraAndLeavingRestoresItAndTheInterface) {
    Node* cameraNode = MakeNode("Main Camera");
    auto* camera = cameraNode->AddComponent<Camera>();
    auto* zoomer = cameraNode->AddComponent<CameraZoomer>();
    // Taken before the preview, since the zoom is checked as a change from these values: a size of
    // 5 would go to 4.23, and an x of 0 to -1.
    const float size = camera->orthographicSize();
    const float x = cameraNode->position().x;
    Node* layer = MakeNode("Preview");
    Node* hided = layer->CreateChild("Interface");
    auto* previewButton = layer->CreateChild("PreviewButton")->AddComponent<Button>();
    auto* backButton = layer->CreateChild("BackButton")->AddComponent<Button>();
    Node* shareNode = layer->CreateChild("Share");
    auto* preview = layer->AddComponent<PreviewMode>();
    preview->Wire(previewButton, backButton, zoomer, shareNode, hided);
    // After this frame the starting state must hold: the interface is shown, and the back and
    // share controls are hidden.
    Step();
    EXPECT_TRUE(hided->activeSelf());
    EXPECT_FALSE(backButton->node().activeSelf());
    EXPECT_FALSE(shareNode->activeSelf());

    previewButton->Click();
    // Visibility switches with the click itself, while the camera takes about a second to arrive.
    EXPECT_FALSE(hided->activeSelf());
    EXPECT_FALSE(previewButton->node().activeSelf());
    EXPECT_TRUE(backButton->node().activeSelf());
    EXPECT_TRUE(shareNode->activeSelf());
    StepSeconds(1.1);
    EXPECT_NEAR(camera->orthographicSize(), size - 0.77f, 1e-3);
    EXPECT_NEAR(cameraNode->position().x, x - 1, 1e-3);

    backButton->Click();
    StepSeconds(1.1);
    EXPECT_NEAR(camera->orthographicSize(), size, 1e-3);
    EXPECT_NEAR(cameraNode->position().x, x, 1e-3);
    EXPECT_TRUE(hided->activeSelf());
    EXPECT_TRUE(previewButton->node().activeSelf());
    EXPECT_FALSE(shareNode->activeSelf());
}

}  // namespace
