// The choice buttons as the chapter scene builds them: the longest choice of every shipped
// language fits inside its button, clear of the gloss, and every text on a coloured control reads
// at a contrast of at least 4.5:1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ChoiceKinds.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Screen.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/RectLayoutMath.h"
#include "platform/ui/Text.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/GameContent.h"
#include "scenes/UiKit.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "story/VariantButton.h"
#include "content/VariantUnit.h"
#include "story/VariantViewer.h"
#include "support/EngineFixture.h"

using platform::Color;
using platform::Rect;

namespace {

double Luminance(double r, double g, double b) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
double Contrast(Color a, Color b) { return Contrast(Luminance(a.r, a.g, a.b), Luminance(b.r, b.g, b.b)); }

class ChoiceButtonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(platform::ContentRoot::Set(VELMORA_CONTENT_DIR));
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
    }

    // Every choice text of the shipped chapters, in the current language.
    std::vector<std::string> ChoiceTexts() const {
        std::vector<std::string> texts;
        for (const auto& chapter : content->Chapters())
            for (const StoryPart* part : chapter.chapter->StoryParts())
                for (const StoryUnit* unit : part->GetUnits())
                    if (const auto* choice = dynamic_cast<const VariantUnit*>(unit))
                        for (const std::string& key : choice->LocalizationKeys)
                            texts.push_back(platform::LocalizationTable::Localize(key));
        return texts;
    }

    std::shared_ptr<GameContent> content;
};

// The colours the text of each coloured control is drawn in, against every pixel of the
// picture inside the text's padding (a sliced picture stretches only those pixels, and the gloss
// must stay outside them), or against the flat colour a control falls back to without its
// picture.
TEST_F(ChoiceButtonTest, EveryTextOnAColouredControlReachesFourAndAHalfToOne) {
    std::shared_ptr<const UiArtSet> art = UiArtSet::Load();
    for (const char* name : {"button_box", "name_plate"}) {
        SCOPED_TRACE(name);
        const UiArt* entry = art->Find(name);
        ASSERT_NE(entry, nullptr);
        const platform::PixelImage picture =
            platform::PixelImage::LoadFile(platform::ContentRoot::Get() / "UI" / (std::string(name) + ".png"));
        ASSERT_FALSE(picture.empty());
        const double ink = Luminance(entry->text.r, entry->text.g, entry->text.b);
        double worst = 100;
        for (int y = int(entry->padding.top); y < picture.height - int(entry->padding.bottom); ++y)
            for (int x = int(entry->padding.left); x < picture.width - int(entry->padding.right); ++x) {
                const auto p = picture.At(x, y);
                worst = std::min(worst, Contrast(ink, Luminance(p.r / 255.0, p.g / 255.0, p.b / 255.0)));
            }
        EXPECT_GE(worst, 4.5);
    }
    struct Flat {
        const char* what;
        Color text, paper;
    };
    const Flat flats[] = {
        {"a rose button's label", UiKit::Parchment, UiKit::Accent},
        {"a menu panel's text", UiKit::Parchment, UiKit::Panel},
        {"a book's chapter line", UiKit::Gold, UiKit::Panel},
    };
    for (const Flat& f : flats) EXPECT_GE(Contrast(f.text, f.paper), 4.5) << f.what;
}

// The longest choice of each language, and a short one under it, in the chapter's own buttons:
// each text fits inside its label (the padding that keeps it off the gloss and the rim) on as many
// lines as it needs, and the buttons stack without touching inside the choice box.
TEST_F(ChoiceButtonTest, TheLongestShippedChoiceOfEachLanguageFitsItsButton) {
    platform::Screen::SetSize(720, 1280);
    scenes().Register("Chapter", "Scenes/Chapter", [this](platform::Scene& s) {
        ChapterSceneBuilder::Build(s, content, content->Chapters().front().scene);
    });
    scenes().LoadScene("Chapter");
    Step(2);
    auto* viewer = platform::FindObjectOfType<VariantViewer>();
    ASSERT_NE(viewer, nullptr);
    platform::Node* box = viewer->SpawnParent();
    ASSERT_NE(box, nullptr);
    box->SetActive(true);

    for (const char* language : {"RU", "EN", "ES"}) {
        SCOPED_TRACE(language);
        platform::LocalizationTable::SetCurrentLanguage(language);
        std::vector<std::string> texts = ChoiceTexts();
        ASSERT_FALSE(texts.empty());
        const auto longest = std::max_element(texts.begin(), texts.end(),
                                              [](const auto& a, const auto& b) { return a.size() < b.size(); });
        const auto shortest = std::min_element(texts.begin(), texts.end(),
                                               [](const auto& a, const auto& b) { return a.size() < b.size(); });
        std::vector<VariantButton*> buttons(2);
        viewer->AddVariant(*longest, 0, ConstantKeys::RewardButtons::Free, buttons[0]);
        viewer->AddVariant(*shortest, 1, ConstantKeys::RewardButtons::Free, buttons[1]);
        Step(1);

        const Rect area = platform::RectLayoutMath::ScreenRect(*box);
        float previousBottom = area.y;
        for (VariantButton* button : buttons) {
            ASSERT_NE(button, nullptr);
            platform::Text* label = button->Phrase.get();
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(label->text());
            const Rect outer = platform::RectLayoutMath::ScreenRect(button->node());
            const Rect inner = platform::RectLayoutMath::ScreenRect(label->node());
            const float scale = outer.h / button->node().rect().sizeDelta.y;
            const float needed = label->PreferredSize(inner.w / scale).y * scale;
            EXPECT_LE(needed, inner.h + 1) << "the lines fit the label";
            EXPECT_LE(inner.y + inner.h, outer.y + outer.h) << "the label ends inside the button";
            EXPECT_GE(outer.y, previousBottom) << "the buttons do not overlap";
            EXPECT_LE(outer.y + outer.h, area.y + area.h) << "the button stays in the choice box";
            previousBottom = outer.y + outer.h;
        }
        const float longHeight = platform::RectLayoutMath::ScreenRect(buttons[0]->node()).h;
        const float shortHeight = platform::RectLayoutMath::ScreenRect(buttons[1]->node()).h;
        EXPECT_GE(longHeight, shortHeight);
        for (VariantButton* button : buttons) platform::Destroy(&button->node());
        Step(1);
    }
}

}  // namespace

// Every kind of choice, from the chapter's own templates and from the plain fallback, gets a
// button of its own kind: a kind added to the table without its button fails here.
TEST_F(ChoiceButtonTest, EveryKindOfChoiceGetsAButtonOfItsKind) {
    platform::Screen::SetSize(720, 1280);
    scenes().Register("Chapter", "Scenes/Chapter", [this](platform::Scene& s) {
        ChapterSceneBuilder::Build(s, content, content->Chapters().front().scene);
    });
    scenes().LoadScene("Chapter");
    Step(2);
    auto* chapterViewer = platform::FindObjectOfType<VariantViewer>();
    ASSERT_NE(chapterViewer, nullptr);
    auto* plainViewer = MakeNode("PlainChoices")->AddComponent<VariantViewer>();
    for (VariantViewer* viewer : {chapterViewer, plainViewer})
        for (const ChoiceKind& kind : ChoiceKinds::All) {
            SCOPED_TRACE(std::string(kind.Name()) + (viewer == plainViewer ? " (plain)" : ""));
            VariantButton* button = nullptr;
            log->Clear();
            viewer->AddVariant("A choice", 0, kind.value, button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->Kind(), kind.value);
            EXPECT_FALSE(log->ContainsSubstring("made no button of that kind"));
            EXPECT_EQ(log->ContainsSubstring("no template"), viewer == plainViewer);
        }
}
