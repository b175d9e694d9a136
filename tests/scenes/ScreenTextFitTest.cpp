/*
 * Measures the texts of the game's own screens and phrase bubbles against the rectangles that hold
 * them, without comparing pictures. One test builds the wardrobe scene with the menus over it and
 * goes through languages and shop tabs; the other shows story phrases in each kind of bubble at
 * each text size. Both lay the text out again with the control's own style and canvas scale and
 * compare the result with its rectangle on screen. Language and text size are shared settings, so
 * they are set before anything is measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/StoryContentLoader.h"
#include "platform/core/Button.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/MenuScreens.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/ReadingComforts.h"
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
#include "ui/SettingsMenu.h"

using namespace platform;

namespace {

// A screen size in pixels, the parameter of both tests.
struct Shape {
    int width, height;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of Shape. Without it
// a failure would print the parameter as raw bytes.
void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// The settings with their page of reading comforts, the developer menu, the shop on each tab and the wardrobe as the game builds them from the shipped
// content, drawn at a screen shape: in every language each text fits its control whole (no
// word cut in two, no line wider and no block taller than its rectangle).
class ScreenTextFit : public RenderFixture, public ::testing::WithParamInterface<Shape> {};

TEST_P(ScreenTextFit, EveryTextFitsItsControlInEveryLanguage) {
    StartHeadless(GetParam().width, GetParam().height);
    LocalizationTable::LoadTables("Localization");
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    ASSERT_TRUE(content);
    // Must come before the build: in a release build the debug menu is shown only when asked for,
    // and its texts would otherwise not be there to measure.
    Velmora2::UI::DebugMenu::SetAskedForThisRun(true);
    WardrobeSceneBuilder::Build(*scene, content);
    Step();
    auto* settings = FindObjectOfType<Velmora2::UI::SettingsMenu>();
    if (!settings) {
        // Closed on its first frame: it is found among the menus.
        for (Node* root : engine->scenes().persistentScene().GetRootNodes())
            for (auto* menu : root->GetComponentsInChildren<Velmora2::UI::SettingsMenu>(true)) settings = menu;
    }
    ASSERT_NE(settings, nullptr);
    settings->Open();
    // The settings' page of reading comforts, over their first page.
    Node* reading = settings->node().FindChild(MenuScreens::ReadingButton);
    ASSERT_NE(reading, nullptr);
    // The page is opened through its button, as a player would, and the next check makes sure it
    // really is showing.
    reading->GetComponent<Button>()->Click();
    ASSERT_TRUE(settings->node().FindChild(MenuScreens::ComfortPage)->activeSelf());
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
        // Gathered anew in each round from both places: the menus live in the persistent scene and
        // the wardrobe in the test's own.
        std::vector<Node*> roots = engine->scenes().persistentScene().GetRootNodes();
        for (Node* root : scene->GetRootNodes()) roots.push_back(root);
        for (Node* root : roots)
            for (Text* text : root->GetComponentsInChildren<Text>()) {
                // Empty texts are not counted either, so they cannot help to reach the minimum
                // checked at the end.
                if (text->text().empty()) continue;
                const Canvas* canvas = text->node().GetComponentInParent<Canvas>();
                // Text outside a canvas is measured unscaled. The scale goes into the style
                // because the rectangle is in screen pixels.
                const float scale = canvas ? canvas->scaleFactor() : 1;
                const Rect rect = RectLayoutMath::ScreenRect(text->node());
                const TextStyle style = text->StyleAt(scale);
                const Fonts::Layout lines = Fonts::LayOut(text->text(), style, rect.w);
                // With wrapping off, a word is measured at its natural width, whatever the control
                // allows.
                TextStyle whole = style;
                whole.wrap = false;
                // The longest word must fit a line by itself.
                float longestWord = 0;
                std::string word;
                // The added space closes the last word: "Play now" gives "Play" and "now". Going
                // byte by byte does not split words in UTF-8, where the bytes of a space or a line
                // break never occur inside another character.
                for (char c : text->text() + " ") {
                    if (c == ' ' || c == '\n') {
                        if (!word.empty()) longestWord = std::max(longestWord, Fonts::Measure(word, whole, 0).x);
                        word.clear();
                    } else {
                        word += c;
                    }
                }
                const std::string where = text->node().name() + " \"" + text->text() + "\"";
                // Checked apart from the line width, because a layout that cuts a long word in two
                // would still keep its lines narrow enough. Half a pixel is allowed for rounding.
                EXPECT_LE(longestWord, rect.w + 0.5f) << where;
                EXPECT_LE(lines.width, rect.w + 0.5f) << where;
                EXPECT_LE(lines.height, rect.h + 0.5f) << where;
                ++checked;
            }
        // Guards against a pass that measured next to nothing, for example because the menus did
        // not open.
        EXPECT_GT(checked, 20);
        }
    }
}

// The phrase bubbles of the chapter scene at each text size, with every phrase of the shipped
// story in every language: the whole phrase fits its text rectangle, which lies inside its
// bubble, which lies on the screen; a bigger size never makes a bubble smaller, and a bubble
// grows past its designed height only when its phrase needs it.
TEST_P(ScreenTextFit, EveryPhraseFitsItsBubbleAtEveryTextSize) {
    StartHeadless(GetParam().width, GetParam().height);
    LocalizationTable::LoadTables("Localization");
    Node* canvas = MakeNode("StoryCanvas");
    canvas->AddComponent<Canvas>();
    PhraseViewer* viewer = ChapterSceneBuilder::BuildBubbles(*canvas);
    const float scale = canvas->GetComponent<Canvas>()->scaleFactor();
    std::vector<std::string> keys;
    // Picks the story's phrases by the name of the table file they come from; the check below
    // fails if a renamed file leaves too few.
    for (const LocalizationTable::Row& row : LocalizationTable::Rows())
        if (row.file.find("Story") != std::string::npos) keys.push_back(row.key);
    ASSERT_GT(keys.size(), 50u);
    using Size = ReadingComforts::TextSize;
    using P = ConstantKeys::PhraseTypes;
    const Rect screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    // Allows half a pixel on each side: a left edge at -0.4 still counts as inside a screen that
    // starts at 0, and one at -0.6 does not.
    const auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
               inner.y + inner.h <= outer.y + outer.h + 0.5f;
    };
    for (const char* language : {"RU", "EN", "ES"}) {
        LocalizationTable::SetCurrentLanguage(language);
        bool grewAtLarge = false;
        for (P type : {P::Speech, P::Thought, P::Author, P::Other, P::Button}) {
            Bubble* bubble = viewer->BubbleFor(type);
            // Indexed by the text size as a number, so Small, Medium and Large must stay 0, 1 and
            // 2.
            float tallestAtSize[3] = {0, 0, 0};
            for (Size size : {Size::Small, Size::Medium, Size::Large}) {
                ReadingComforts::Current().textSize = size;
                for (const std::string& key : keys) {
                    const std::string text = LocalizationTable::Localize(key);
                    // Each phrase starts from a hidden bubble, so the one before does not stay on
                    // view. No frame is stepped before measuring, so the bubble must take its size
                    // within the call.
                    viewer->HideBubble();
                    viewer->ViewStandartUnit(type, text, ConstantKeys::Characters::Velmora);
                    const std::string where = std::string(language) + " " + bubble->node().name() + " size " +
                                              std::to_string(static_cast<int>(size)) + " " + key;
                    const Rect label = RectLayoutMath::ScreenRect(bubble->_phrase->node());
                    const Rect paper = RectLayoutMath::ScreenRect(bubble->node());
                    const Fonts::Layout lines = Fonts::LayOut(text, bubble->_phrase->StyleAt(scale), label.w);
                    EXPECT_LE(lines.width, label.w + 0.5f) << where;
                    EXPECT_LE(lines.height, label.h + 0.5f) << where;
                    EXPECT_TRUE(inside(label, paper)) << where;
                    EXPECT_TRUE(inside(paper, screen)) << where;
                    // Kept in the bubble's own layout units, like DesignedHeight, and not in
                    // screen pixels like the rectangles above.
                    const float height = bubble->node().rect().sizeDelta.y;
                    // More than 2 pixels to spare means the phrase did not need a taller bubble.
                    // In a label 100 high, lines of 97 demand the designed height, while lines of
                    // 98.5 are let through.
                    if (size == Size::Medium && lines.height + 2 < label.h) {
                        EXPECT_EQ(height, bubble->DesignedHeight()) << where << ": grown without need";
                    }
                    float& tallest = tallestAtSize[static_cast<int>(size)];
                    tallest = std::max(tallest, height);
                }
            }
            // Compares the tallest bubble at each size over all phrases, not phrase by phrase.
            EXPECT_LE(tallestAtSize[0], tallestAtSize[1]) << language << " " << bubble->node().name();
            EXPECT_LE(tallestAtSize[1], tallestAtSize[2]) << language << " " << bubble->node().name();
            grewAtLarge = grewAtLarge || tallestAtSize[2] > bubble->DesignedHeight();
        }
        // Without this the test could pass with bubbles that never grow, leaving the growth
        // untested.
        EXPECT_TRUE(grewAtLarge) << language << ": some phrase needs a taller bubble at the large size";
    }
    // The comforts are reached through a static call and would otherwise stay at Large for
    // whatever runs next.
    ReadingComforts::Current() = ReadingComforts::AsDesigned();
}

// Runs both tests at each shape, six in all: 9:16, a wider 3:4 and a narrower, taller one.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenTextFit, ::testing::Values(Shape{720, 1280}, Shape{900, 1200}, Shape{640, 1386}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, which "720x1280" satisfies.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
