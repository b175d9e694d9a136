/*
 * Measures the story's texts in each language and on each listed screen size against the widgets
 * that show them, and reports those that do not fit. Check builds a chapter scene with no story in
 * an engine of its own, then sets each text on the real bubble, name plate, prompt box or choice
 * button and compares sizes. Choice buttons are also tested for icons lying over the text.
 * Measuring changes the widgets, so the order of setting a text and reading its layout matters
 * throughout.
 */
#include "tools/TextFit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/VariantUnit.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/Resources.h"
#include "platform/store/Utf8.h"
#include "platform/ui/TextHeightFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayoutMath.h"
#include "platform/ui/Text.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/GameContent.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/VariantButton.h"
#include "story/VariantViewer.h"

using namespace platform;
using PhraseTypes = ConstantKeys::PhraseTypes;

namespace TextFit {

namespace {

// The size of a node's rectangle, in reference pixels.
Vec2 BoxOf(const Node& node) {
    // Screen pixels are divided by the canvas scale so that sizes compare across screens: 360
    // pixels at a factor of 0.5 are 720 reference pixels.
    const Canvas* canvas = Canvas::RootOf(node);
    const float scale = canvas ? canvas->scaleFactor() : 1;
    const Rect r = RectLayoutMath::ScreenRect(node);
    return {r.w / scale, r.h / scale};
}

// Whether a text laid out as the game lays it out (wrapped at its own rectangle's width) runs
// out of its widget: the bubble, button or plate it is drawn on.
bool Overflows(Text& text, const std::string& value, bool wrapped, Vec2& need, Vec2& box) {
    // The text is left set on the widget afterwards; the check for covering parts measures that
    // same text. The sizes come back through need and box for the report.
    text.SetText(value);
    Node* widget = text.node().parent() ? text.node().parent() : &text.node();
    const float slack = 0.5f;
    // A control that grows with its text (a choice button) takes a second line and no more.
    if (auto* fitter = widget->GetComponent<platform::TextHeightFitter>()) {
        // The fitter resizes the widget itself, so the limit is found by fitting a two-line sample
        // first and reading the height. If two lines make the button 120 high and the real text
        // makes it 150, the text overflows.
        text.SetText("Ag\nAg");
        fitter->FitNow();
        box = BoxOf(*widget);
        text.SetText(value);
        fitter->FitNow();
        need = BoxOf(*widget);
        return need.y > box.y + slack;
    }
    box = BoxOf(*widget);
    // Wrapped text is measured at the width of its own rectangle and judged by height; a width of
    // 0 measures it unwrapped, to be judged by width. The slack lets 96.4 pass in a box of 96 but
    // not 96.6.
    need = text.PreferredSize(wrapped ? BoxOf(text.node()).x : 0);
    return wrapped ? need.y > box.y + slack : need.x > box.x + slack;
}

// A node's rectangle in reference pixels.
Rect RectOf(const Node& node) {
    const Canvas* canvas = Canvas::RootOf(node);
    const float scale = canvas ? canvas->scaleFactor() : 1;
    const Rect r = RectLayoutMath::ScreenRect(node);
    return {r.x / scale, r.y / scale, r.w / scale, r.h / scale};
}

// The name of a part of `button` (an icon, a badge) drawn over the centred text's lines, or
// empty. The text is laid out as set, wrapped at its own rectangle.
std::string CoveringPart(Text& text, Node& button) {
    const Rect label = RectOf(text.node());
    const Vec2 lines = text.PreferredSize(label.w);
    const float left = label.x + (label.w - std::min(lines.x, label.w)) / 2, right = left + std::min(lines.x, label.w);
    const float bottom = label.y + (label.h - lines.y) / 2, top = bottom + lines.y;
    for (int c = 0; c < button.childCount(); ++c) {
        Node* part = button.child(c);
        if (!part || part == &text.node() || !part->activeSelf()) continue;
        const Rect r = RectOf(*part);
        // Thin decorations along the rim (an edge line) sit in the text's padding.
        if (r.w < 16 || r.h < 16) continue;
        if (r.x < right - 0.5f && r.x + r.w > left + 0.5f && r.y < top && r.y + r.h > bottom) return part->name();
    }
    return {};
}

std::string Px(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

}  // namespace

// Sets no text itself: the caller must have set and laid out the one to be tested.
std::string CoveredBy(Text& text, Node& button) { return CoveringPart(text, button); }

void Check(const GameContent& content, const std::function<void(ContentProblem)>& report) {
    EngineConfig config;
    config.fixedStep = true;
    Engine engine(config);
    engine.scenes().Register("TextFit", "Tools/TextFit", [](Scene& scene) {
        ChapterSceneBuilder::BuildChapter(scene, ChapterSceneBuilder::ChapterStory{});
    });
    const int oldWidth = platform::Screen::width(), oldHeight = platform::Screen::height();
    std::set<std::string> reported;  // one problem per text, language and widget
    auto place = [&](const void* asset, const std::string& field) -> std::pair<std::string, std::string> {
        const auto* p = content.PlaceOf(asset);
        return p ? std::pair{p->file, p->pointer + field} : std::pair{std::string("Story"), field};
    };
    auto overflow = [&](const void* asset, const std::string& field, const std::string& key, const std::string& language,
                        const std::string& widget, const Screen& screen, bool wrapped, Vec2 need, Vec2 box) {
        // The first unit and screen to show a problem are the ones reported; the same text
        // overflowing the same widget on a later screen, or used again by another unit, is passed
        // over. The line breaks keep the three names from running together.
        if (!reported.insert(key + "\n" + language + "\n" + widget).second) return;
        auto [file, pointer] = place(asset, field);
        const std::string sizes = wrapped ? "needs " + Px(need.y) + " px of height where it holds " + Px(box.y)
                                          : "needs " + Px(need.x) + " px of width where it holds " + Px(box.x);
        report({file, pointer,
                "the text " + Resources::Printable(key) + " in " + language + " does not fit " + widget + ": it " + sizes +
                    " on a " + screen.name + " screen"});
    };
    const auto languages = ConstantKeys::NamesOf<ConstantKeys::Languages>().names;

    for (const Screen& screen : Screens) {
        // The size is set before the scene loads, so the canvas is laid out for this screen from
        // its first frame.
        platform::Screen::SetSize(screen.width, screen.height);
        Scene* scene = engine.scenes().LoadScene("TextFit");
        if (!scene) break;
        engine.Step();
        auto* phrases = FindObjectOfType<PhraseViewer>();
        auto* choices = FindObjectOfType<VariantViewer>();
        // Leaves the loop rather than the function, so that the engine still quits and the old
        // screen size is still put back below.
        if (!phrases) break;

        // The choice buttons laid out as the game lays them out: one per choice of the unit.
        auto choiceBoxes = [&](const VariantUnit& unit) {
            // Holds one entry per option, null where no button was made, so an index here matches
            // the index of the localization key.
            std::vector<Text*> texts;
            if (!choices) return texts;
            for (int i = 0; i < unit.Lenght(); ++i) {
                VariantButton* button = nullptr;
                choices->AddVariant("", i, unit.GetButtonType(i), button);
                texts.push_back(button ? button->node().GetComponentInChildren<Text>() : nullptr);
            }
            engine.Step();
            return texts;
        };

        for (const StoryUnit* unit : content.story().Units()) {
            const auto* choice = dynamic_cast<const VariantUnit*>(unit);
            for (std::string_view languageName : languages) {
                const std::string language(languageName);
                auto textOf = [&](const std::string& key) {
                    auto t = LocalizationTable::Text(language, key);
                    return t ? *t : std::string();
                };
                // Choice texts are on buttons when the unit offers its choices, phrases otherwise;
                // both are checked, as a choice unit shows its texts as phrases outside a choice part.
                for (int i = 0; i < unit->Lenght() && i < static_cast<int>(unit->LocalizationKeys.size()); ++i) {
                    const std::string& key = unit->LocalizationKeys[static_cast<size_t>(i)];
                    if (choice) continue;
                    Bubble* bubble = phrases->BubbleFor(unit->GetType(i));
                    if (!bubble || !bubble->_phrase) continue;
                    Vec2 need, box;
                    if (Overflows(*bubble->_phrase, platform::Utf8::UpperFirst(textOf(key)), true, need, box))
                        overflow(unit, "/LocalizationKeys/" + std::to_string(i), key, language,
                                 "its " + ConstantKeys::ToString(unit->GetType(i)) + " bubble", screen, true, need, box);
                    const std::string speaker(Bubble::FindNameToView(unit->Character()));
                    // A name plate holds a single line, so the name is measured unwrapped and by
                    // width. The author's bubble is left out of this check.
                    if (!speaker.empty() && bubble->_name && bubble != phrases->_author.get() &&
                        Overflows(*bubble->_name, platform::Utf8::UpperFirst(textOf(speaker)), false, need, box))
                        overflow(unit, "/_character", speaker, language, "the name plate", screen, false, need, box);
                }
                if (!choice) continue;
                if (!choice->PushUpLocalizationKey().empty() && phrases->_pushUp && phrases->_pushUp->_phrase) {
                    Vec2 need, box;
                    const std::string& key = choice->PushUpLocalizationKey();
                    if (Overflows(*phrases->_pushUp->_phrase, platform::Utf8::UpperFirst(textOf(key)), true, need, box))
                        overflow(unit, "/_pushUpLocalizationKey", key, language, "the prompt box", screen, true, need, box);
                }
            }
            if (!choice || !choices) continue;
            // The buttons are built once per unit and screen; each language then only swaps the
            // text on them.
            const std::vector<Text*> buttons = choiceBoxes(*choice);
            for (std::string_view languageName : languages) {
                const std::string language(languageName);
                for (int i = 0; i < static_cast<int>(buttons.size()) && i < static_cast<int>(unit->LocalizationKeys.size()); ++i) {
                    if (!buttons[static_cast<size_t>(i)]) continue;
                    const std::string& key = unit->LocalizationKeys[static_cast<size_t>(i)];
                    auto t = LocalizationTable::Text(language, key);
                    Vec2 need, box;
                    Text& label = *buttons[static_cast<size_t>(i)];
                    if (Overflows(label, platform::Utf8::UpperFirst(t ? *t : std::string()), true, need, box))
                        overflow(unit, "/LocalizationKeys/" + std::to_string(i), key, language, "its choice button", screen,
                                 true, need, box);
                    Node* button = label.node().parent();
                    // Has to follow Overflows, which has just set this language's text on the
                    // label; earlier it would measure the text of the previous language.
                    const std::string cover = button ? CoveringPart(label, *button) : std::string();
                    if (!cover.empty() && reported.insert(key + "\n" + language + "\ncovered").second) {
                        auto [file, pointer] = place(unit, "/LocalizationKeys/" + std::to_string(i));
                        report({file, pointer,
                                "the text " + Resources::Printable(key) + " in " + language + " is partly covered by the " +
                                    cover + " of its choice button on a " + screen.name + " screen"});
                    }
                }
            }
            // The row is cleared and a frame stepped before the next unit adds its buttons, so
            // they are not laid out among the old ones.
            if (Node* parent = choices->SpawnParent())
                for (int c = 0; c < parent->childCount(); ++c) platform::Destroy(parent->child(c));
            engine.Step();
        }
    }
    engine.Quit();
    // The screen size is shared by the whole program, so the caller's size is restored once the
    // last measurement is done.
    platform::Screen::SetSize(oldWidth, oldHeight);
}

}  // namespace TextFit
