/*
 * Builds the wardrobe scene with the menus open and measures the visible texts against the
 * rectangles they are drawn in. For each screen shape it goes through three languages and two shop
 * tabs, steps a frame after each change, then walks the node trees of the persistent scene and the
 * active scene. Each non-empty text is checked three ways: its longest word, its laid-out width
 * and its laid-out height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/StoryContentLoader.h"
#include "localization/SettingsMenu.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Fonts.h"
#include "platform/render/RenderFixture.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayoutMath.h"
#include "platform/ui/Text.h"
#include "scenes/GameContent.h"
#include "scenes/WardrobeSceneBuilder.h"
#include "ui/DebugMenu.h"
#include "ui/MainUIRouter.h"

using namespace platform;

namespace {

struct Shape {
    int width, height;
};
// GoogleTest finds this overload by argument lookup and uses it to show the parameter as 720x1280
// in its messages instead of raw bytes.
void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// The settings, the developer menu, the shop on each tab and the wardrobe as the game builds them from the shipped
// content, drawn at a screen shape: in every language each text fits its control whole (no
// word cut in two, no line wider and no block taller than its rectangle).
class ScreenTextFit : public RenderFixture, public ::testing::WithParamInterface<Shape> {};

TEST_P(ScreenTextFit, EveryTextFitsItsControlInEveryLanguage) {
    StartHeadless(GetParam().width, GetParam().height);
    LocalizationTable::LoadTables("Localization");
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    ASSERT_TRUE(content);
    // Must come before the scene is built, as the developer menu opened further down has to exist
    // by then.
    Velmora2::UI::DebugMenu::SetAskedForThisRun(true);
    WardrobeSceneBuilder::Build(*scene, content);
    Step();
    auto* settings = FindObjectOfType<Velmora2::UI::SettingsMenu>();
    // The plain search misses a menu whose node is inactive, so the fallback passes true to
    // include inactive children.
    if (!settings) {
        // Closed on its first frame: it is found among the menus.
        for (Node* root : engine->scenes().persistentScene().GetRootNodes())
            for (auto* menu : root->GetComponentsInChildren<Velmora2::UI::SettingsMenu>(true)) settings = menu;
    }
    ASSERT_NE(settings, nullptr);
    settings->Open();
    Velmora2::UI::DebugMenu::FindLoaded()->Open();
    Step();

    for (auto language : {ConstantKeys::Languages::RU, ConstantKeys::Languages::EN, ConstantKeys::Languages::ES}) {
        SCOPED_TRACE(std::string(ConstantKeys::NameOf(language)));
        settings->ChangeLanguage(language);
        for (auto tab : {Velmora2::UI::OpenedShopTab::Crystals, Velmora2::UI::OpenedShopTab::Tickets}) {
        SCOPED_TRACE(tab == Velmora2::UI::OpenedShopTab::Crystals ? "shop on crystals" : "shop on tickets");
        Velmora2::UI::MainUIRouter::Instance()->OpenShopMenu(tab, false);
        Step();
        int checked = 0;
        // The menus live in the persistent scene and the wardrobe in the active one, so both sets
        // of roots are needed to reach all the texts.
        std::vector<Node*> roots = engine->scenes().persistentScene().GetRootNodes();
        for (Node* root : scene->GetRootNodes()) roots.push_back(root);
        for (Node* root : roots)
            for (Text* text : root->GetComponentsInChildren<Text>()) {
                if (text->text().empty()) continue;
                const Canvas* canvas = text->node().GetComponentInParent<Canvas>();
                // The style is taken at the canvas scale so that the text is measured in the same
                // screen pixels as the rectangle. A text outside any canvas counts as unscaled.
                const float scale = canvas ? canvas->scaleFactor() : 1;
                const Rect rect = RectLayoutMath::ScreenRect(text->node());
                const TextStyle style = text->StyleAt(scale);
                const Fonts::Layout lines = Fonts::LayOut(text->text(), style, rect.w);
                // With wrapping off, a word is measured at its full width. The wrapped layout
                // alone could hide the problem, because a word cut in two still gives lines that
                // fit.
                TextStyle whole = style;
                whole.wrap = false;
                // The longest word must fit a line by itself.
                float longestWord = 0;
                std::string word;
                // The added space closes the last word: "Buy now" becomes "Buy now ", so "now" is
                // measured as well. Splitting by bytes is fine for Russian too, since in UTF-8 no
                // byte of a multi-byte letter equals a space or a newline.
                for (char c : text->text() + " ") {
                    if (c == ' ' || c == '\n') {
                        if (!word.empty()) longestWord = std::max(longestWord, Fonts::Measure(word, whole, 0).x);
                        word.clear();
                    } else {
                        word += c;
                    }
                }
                const std::string where = text->node().name() + " \"" + text->text() + "\"";
                // Half a pixel of slack absorbs rounding: in a rectangle 100 wide, 100.5 passes
                // and 101 fails.
                EXPECT_LE(longestWord, rect.w + 0.5f) << where;
                EXPECT_LE(lines.width, rect.w + 0.5f) << where;
                EXPECT_LE(lines.height, rect.h + 0.5f) << where;
                ++checked;
            }
        // Keeps the test from passing on nothing: if the menus failed to open, few texts would be
        // found and the checks above would hardly run.
        EXPECT_GT(checked, 20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenTextFit, ::testing::Values(Shape{720, 1280}, Shape{900, 1200}, Shape{640, 1386}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are joined by a plain x.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
