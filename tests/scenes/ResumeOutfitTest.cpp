// The demo's first chapter resumed at the very line around its outfit change: the heroine
// wears what she wore at the phrase taken up, whatever a unit after it had already saved.
#include <gtest/gtest.h>

#include "customization/SkinInitializer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/StoryAutoplay.h"
#include "stage/MusicPlayer.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/ReadingComforts.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "support/EngineFixture.h"

using namespace platform;
using Velmora2::Castomization::SkinInitializer;

namespace {

constexpr const char* kBeforeChange = "I should change out of these wet clothes.";
constexpr const char* kAfterChange = "Much better. It fits as if she had kept it for me.";

class ResumeOutfitTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
        ReadingComforts::Current().resumeAtLine = true;
        audio = std::make_unique<AudioSystem>(AudioMode::Headless);
        Screen::SetSize(720, 1280);
        Input::SetPointerRouter(&EventSystem::current());
        sim = std::make_unique<InputSimulator>(*engine);
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
        LocalizationTable::SetCurrentLanguage("EN");
        GameScenes::Register(scenes(), content);
        ASSERT_TRUE(GameScenes::RegisterLaunch(scenes(), content, "Book_1_Chapter_1"));
    }
    void TearDown() override {
        sim.reset();
        audio.reset();
        EngineFixture::TearDown();
    }
    // Opens the chapter (again) and steps until it shows a phrase.
    void Open() {
        scenes().LoadScene(GameScenes::Launch);
        for (int i = 0; i < 3000 && Shown().empty(); ++i) Step();
    }
    std::string Shown() {
        PhraseViewer* phrases = FindObjectOfType<PhraseViewer>();
        Bubble* bubble = phrases ? phrases->activeBubble() : nullptr;
        return bubble && bubble->isShown() && bubble->_phrase ? bubble->_phrase->text() : std::string();
    }
    // Taps on, taking the first choice, until `done` holds.
    template <class F>
    void PlayUntil(F done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            StoryTeller* teller = FindObjectOfType<StoryTeller>();
            UnitViewHandler* viewer = FindObjectOfType<UnitViewHandler>();
            if (teller && teller->VariantsShowed() && viewer && !viewer->Buttons().empty()) {
                if (VariantButton* first = viewer->Buttons().front().get()) first->Button->Click();
            } else if (teller && StoryAutoplay::StoryTakesTap(*teller)) {
                sim->Tap(StoryAutoplay::TapPoint());
            }
            Step();
        }
        ASSERT_TRUE(done()) << "the story never got there; it shows \"" << Shown() << "\"";
    }
    std::string Outfit() {
        SkinInitializer* heroine = FindObjectOfType<SkinInitializer>();
        return heroine && heroine->DataBase() ? PlayerPrefs::GetString(heroine->DataBase()->SaveKey()) : std::string();
    }

    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<InputSimulator> sim;
    std::shared_ptr<GameContent> content;
};

// Whether an outfit was saved before the chapter or the default one was worn, the phrase taken
// up shows the outfit of its moment.
TEST_F(ResumeOutfitTest, TheOutfitIsTheOneWornAtThePhraseTakenUp) {
    for (bool savedBefore : {false, true}) {
        SCOPED_TRACE(savedBefore ? "an outfit saved before" : "the default outfit");
        PlayerPrefs::DeleteAll();
        Open();
        if (savedBefore) FindObjectOfType<SkinInitializer>()->CurrentOutfit().Save();
        ASSERT_NO_FATAL_FAILURE(PlayUntil([&] { return Shown() == kBeforeChange; }));
        const std::string before = Outfit();
        ASSERT_EQ(before.empty(), !savedBefore);
        // The tap starts the next unit, which saves its outfit before its phrase shows.
        sim->Tap(StoryAutoplay::TapPoint());
        for (int i = 0; i < 600 && Outfit() == before; ++i) Step();
        const std::string changed = Outfit();
        ASSERT_NE(changed, before);
        ASSERT_NE(Shown(), kAfterChange);

        Open();
        EXPECT_EQ(Shown(), kBeforeChange);
        EXPECT_EQ(Outfit(), before);
        EXPECT_EQ(FindObjectOfType<MusicPlayer>()->activeClip(), "night_theme");
        ASSERT_NO_FATAL_FAILURE(PlayUntil([&] { return Shown() == kAfterChange; }));
        EXPECT_EQ(Outfit(), changed) << "the tap after it changes the outfit as the first time";

        // Taken up after the change, the heroine keeps the new outfit.
        Open();
        EXPECT_EQ(Shown(), kAfterChange);
        EXPECT_EQ(Outfit(), changed);
        if (!savedBefore) continue;

        // An outfit put on in the wardrobe over this phrase is the one she comes back in.
        StoryTeller* teller = FindObjectOfType<StoryTeller>();
        teller->Pause();
        PlayerPrefs::SetString(FindObjectOfType<SkinInitializer>()->DataBase()->SaveKey(), before);
        teller->Unpause();
        Step(2);
        Open();
        EXPECT_EQ(Shown(), kAfterChange);
        EXPECT_EQ(Outfit(), before);
    }
}

}  // namespace
