/*
 * Puts a camera, two sprites and a canvas with a text and a button into the given fixture's scene,
 * and returns pointers to them for the tests to use.
 */
#include "SampleScene.h"

#include "platform/core/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

SampleScene SampleScene::Build(RenderFixture& f) {
    SampleScene s;
    // The view is 2 * 6.4 = 12.8 units high, so 1280 pixels give 100 per unit. The red sprite at
    // (-2, 3) is thus centred at pixel (360 - 200, 640 - 300) = (160, 340).
    f.AddCamera(6.4f, {0.1f, 0.1f, 0.1f, 1});
    s.redSprite = f.AddSprite("Red", RenderFixture::Solid({1, 0, 0, 1}), {-2, 3, 0});
    s.greenSprite = f.AddSprite("Green", RenderFixture::Solid({0, 1, 0, 1}, 200, 100), {0, -3, 0});
    s.canvas = f.MakeNode("Canvas")->AddComponent<Canvas>();
    s.text = RenderFixture::AddRect(&s.canvas->node(), "Text", {360, 660}, {640, 120});
    auto* text = s.text->AddComponent<Text>();
    text->SetText("Привет, мир! Съешь же ещё этих мягких французских булок");
    text->SetFontSize(40);
    s.button = RenderFixture::AddRect(&s.canvas->node(), "Button", {360, 940}, {160, 60});
    s.button->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    s.button->AddComponent<Button>();
    return s;
}
