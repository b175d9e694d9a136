/*
 * Checks, by rendered pixels and by stepping time, how group alpha combines with images and how
 * fade and colour tweens run and end. SetUp adds a black camera and a canvas, under which the
 * tests place their rectangles. The images are white over that black, so an expected grey is the
 * effective alpha times 255, rounded.
 */
#include "platform/render/RenderFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

using namespace platform;

namespace {

class TweenAndGroupTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        StartHeadless();
        AddCamera(5, Color::Black());
        canvas = MakeNode("Canvas")->AddComponent<Canvas>();
    }
    Canvas* canvas = nullptr;
};

TEST_F(TweenAndGroupTest, GroupAlphaMultipliesDownTheTree) {
    Node* outer = AddRect(&canvas->node(), "Outer", {360, 640}, {720, 1280});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Node* inner = AddRect(outer, "Inner", {360, 640}, {200, 200});
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    inner->AddComponent<Image>();
    Node* side = AddRect(outer, "Side", {100, 100}, {100, 100});
    side->AddComponent<Image>();
    PixelImage img = Frame();
    // Outer has no image but still halves what lies under it: 0.5 * 0.5 * 255 = 63.75 gives 64,
    // while Side gets one half, 127.5, giving 128.
    EXPECT_TRUE(PixelIs(img, 360, 640, 64, 64, 64));
    EXPECT_TRUE(PixelIs(img, 100, 100, 128, 128, 128));
}

TEST_F(TweenAndGroupTest, FadesAndColourTweensReachTheirTargets) {
    Node* n = AddRect(&canvas->node(), "Pic", {360, 640}, {200, 200});
    auto* image = n->AddComponent<Image>();
    auto* group = n->AddComponent<CanvasGroup>();
    auto* text = AddRect(&canvas->node(), "Label", {360, 200}, {400, 100})->AddComponent<Text>();
    text->SetText("Текст");

    auto fade = DOFade(*image, 0.0f, 1.0f);
    DOFade(*group, 0.25f, 0.5f);
    DOColor(*text, {1, 0, 0, 1}, 0.5f);
    // At 0.3 s the one-second fade is under way; the next 0.8 s make 1.1 s, past the end of all
    // three tweens.
    StepSeconds(0.3);
    EXPECT_GT(image->alpha(), 0.0f);
    EXPECT_LT(image->alpha(), 1.0f);
    StepSeconds(0.8);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(text->color(), (Color{1, 0, 0, 1}));
}

TEST_F(TweenAndGroupTest, AFadeDiesWithItsGraphic) {
    Node* n = AddRect(&canvas->node(), "Pic", {360, 640}, {200, 200});
    auto fade = DOFade(*n->AddComponent<Image>(), 0.0f, 1.0f);
    Step();
    Destroy(n);
    // 1.2 s would outlast the fade, so inactive but not complete means that destroying the node
    // ended it.
    StepSeconds(1.2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(fade->IsComplete());
}

TEST_F(TweenAndGroupTest, InvisibleSubtreesAreNotDrawnButAFadedImageIs) {
    Node* n = AddRect(&canvas->node(), "Pic", {360, 640}, {200, 200});
    auto* image = n->AddComponent<Image>();
    image->SetColor({1, 1, 1, 0.5f});
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 128, 128, 128));
    n->AddComponent<CanvasGroup>()->SetAlpha(0);
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 0, 0, 0));
}

}  // namespace
