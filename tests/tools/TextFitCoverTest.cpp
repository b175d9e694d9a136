/*
 * Lays out a real chapter scene from the shipped content in a fixed-step engine and asks
 * TextFit::CoveredBy which node lies over a button's label. The buttons come from the scene's own
 * VariantViewer, first with the layout as built, where the answer must be empty, then with one
 * label stretched by hand, where it must name the hanger. The second half shows that the empty
 * answers of the first mean something.
 */
#include <gtest/gtest.h>

#include "content/VariantUnit.h"
#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/Text.h"
#include "scenes/ChapterSceneBuilder.h"
#include "story/VariantButton.h"
#include "story/VariantViewer.h"
#include "tools/TextFit.h"

using namespace platform;

namespace {

// The chapter scene's own outfit button: its text stays clear of the hanger, and the check
// sees the hanger once the text is laid out under it.
TEST(TextFitCoverTest, TheOutfitButtonsTextClearsItsHangerAndTheCheckSeesItWhenItDoesNot) {
    RuntimeContext context;
    auto store = PreferencesStore::OpenInMemory();
    // PlayerPrefs is given a bare pointer, so the store has to outlive its use; the end of the
    // test takes it back before the store is destroyed.
    PlayerPrefs::SetCurrent(store.get());
    ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
    LocalizationTable::LoadTables("Localization");
    EngineConfig config;
    config.fixedStep = true;
    Engine engine(config);
    engine.scenes().Register("Cover", "Tests/Cover", [](Scene& scene) {
        ChapterSceneBuilder::BuildChapter(scene, ChapterSceneBuilder::ChapterStory{});
    });
    Screen::SetSize(1080, 1920);
    ASSERT_NE(engine.scenes().LoadScene("Cover"), nullptr);
    engine.Step();
    auto* choices = FindObjectOfType<VariantViewer>();
    ASSERT_NE(choices, nullptr);
    struct Case {
        ConstantKeys::RewardButtons kind;
        const char* text;
    };
    const Case cases[] = {
        {ConstantKeys::RewardButtons::SkinChanger, "El medallón de la abuela"},
        {ConstantKeys::RewardButtons::SkinChanger, "W"},
        {ConstantKeys::RewardButtons::Purchase, "A rather long paid choice that wraps"},
        {ConstantKeys::RewardButtons::Free, "Climb to the attic and look behind the portrait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // AddVariant hands the new button back through its last argument; starting from null lets
        // the assertion below catch a button that was not made.
        VariantButton* button = nullptr;
        choices->AddVariant("", 0, c.kind, button);
        ASSERT_NE(button, nullptr);
        engine.Step();
        Text* label = button->node().GetComponentInChildren<Text>();
        ASSERT_NE(label, nullptr);
        label->SetText(c.text);
        EXPECT_EQ(TextFit::CoveredBy(*label, button->node()), "");
    }
    // The outfit label widened back over the hanger, as it was laid out before.
    VariantButton* outfit = nullptr;
    choices->AddVariant("", 0, ConstantKeys::RewardButtons::SkinChanger, outfit);
    engine.Step();
    Text* label = outfit->node().GetComponentInChildren<Text>();
    // With a centred pivot, 90 more width and a shift of 45 to the left keep the right edge in
    // place and push the left edge out by 90.
    label->node().rect().sizeDelta.x += 90;
    label->node().rect().anchoredPosition.x -= 45;
    label->SetText("El medallón de la abuela");
    engine.Step();
    EXPECT_EQ(TextFit::CoveredBy(*label, outfit->node()), "Hanger");
    engine.Quit();
    PlayerPrefs::SetCurrent(nullptr);
}

}  // namespace
