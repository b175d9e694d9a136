/*
 * Builds a complete chapter scene for story tests and offers helpers to play it frame by frame. A
 * test calls BuildStage with its parts, then drives the story with Tap, StepUntil or PlayUntil and
 * reads the outcome from Shown, Buttons, the audio sources or `progress`. The toggler holds the
 * parts and works on the teller, which has the reader as its source of units and the handler as
 * its viewer. The helpers use pointers that BuildStage fills in, so it must come before them.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "StoryTestSupport.h"
#include "books/BookProgressData.h"
#include "books/ProgressSaver.h"
#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Node.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/services/FakeAnalyticsService.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "stage/BackgroundViewer.h"
#include "stage/MusicPlayer.h"
#include "stage/SoundPlayer.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/StoryChapter.h"
#include "story/StoryPartToggler.h"
#include "story/StoryTeller.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "story/VariantViewer.h"

// The story components of a chapter scene, wired as a scene builder wires them, over a headless
// engine with headless audio, a fake analytics service, a pointer simulator and a localization
// table in which key "k" reads as "K" (the vocabulary below).
class ChapterFixture : public StoryFixture {
public:
    static constexpr platform::Vec2 kStage{360, 1100};  // a press on the stage, away from any control

    void SetUp() override {
        // The base comes first: the lines below use its temporary folder and its engine.
        StoryFixture::SetUp();
        audio = std::make_unique<platform::AudioSystem>(platform::AudioMode::Headless);
        for (const char* clip : {"knock", "theme1", "theme2"})
            AudioFixture::WriteWav(tempDir / "content" / "Audio" / (std::string(clip) + ".wav"), 8000, 1, 16000);
        // Each word gives a row such as "one,x,One,x". The readable text stands in the EN column
        // alone, so a test that sees "x" is reading another language.
        std::string csv = "Key,RU,EN,ES\n";
        for (const char* word : {"one", "two", "three", "four", "five", "six", "yes", "no", "maybe", "prompt"})
            csv += std::string(word) + ",x," + Capital(word) + ",x\n";
        UseTable(csv);
        analytics = std::make_shared<platform::FakeAnalyticsService>();
        platform::Services::SetAnalytics(analytics);
        platform::Screen::SetSize(720, 1280);
        // Sends pointer input to the UI event system, so that a simulated press can reach the
        // buttons on a canvas.
        platform::Input::SetPointerRouter(&platform::EventSystem::current());
        sim = std::make_unique<platform::InputSimulator>(*engine);
        progress = BookProgressData(ConstantKeys::SaverKeys::Book_1, "Book_1");
    }
    void TearDown() override {
        // The simulator was built on the engine, so it goes before the base fixture tears down.
        sim.reset();
        audio.reset();
        StoryFixture::TearDown();
    }

    // Needs a word that starts with a lowercase ASCII letter: 'o' - 'a' + 'A' gives 'O'. An empty
    // word is not allowed.
    static std::string Capital(std::string word) { word[0] = static_cast<char>(word[0] - 'a' + 'A'); return word; }

    // Builds the stage for `parts`; the teller raises StoryLoading on the next frame.
    void BuildStage(std::vector<const StoryPart*> parts) {
        root = MakeNode("Chapter");
        // Stays off while it is built, so the components become active together, in the last line,
        // with their references already set.
        root->SetActive(false);

        platform::Node* story = root->CreateChild("Story");
        indexer = story->AddComponent<StoryUnitIndexer>();
        reader = story->AddComponent<UnitReader>();
        reader->SetIndexer(indexer);
        handler = story->AddComponent<UnitViewHandler>();
        teller = story->AddComponent<StoryTeller>();
        toggler = story->AddComponent<StoryPartToggler>();
        handler->SetReader(reader);
        teller->SetReader(reader);
        teller->SetViewer(handler);
        toggler->SetTeller(teller);
        toggler->SetStoryParts(std::move(parts));

        // Must exist before the handler is given it, as must the bubbles that the phrase viewer
        // takes below.
        background = root->CreateChild("Background")->AddComponent<BackgroundViewer>();
        handler->SetBackgroundViewer(background);

        platform::Node* bubbles = root->CreateChild("Phrases");
        phrases = bubbles->AddComponent<PhraseViewer>();
        phrases->_thought = MakeBubble(*bubbles, "Thought");
        phrases->_speech = MakeBubble(*bubbles, "Speech");
        phrases->_author = MakeBubble(*bubbles, "Author");
        phrases->_variant = MakeBubble(*bubbles, "Choise");
        phrases->_pushUp = MakeBubble(*bubbles, "PushUp");
        phrases->_button = MakeBubble(*bubbles, "Button");
        phrases->_other = MakeBubble(*bubbles, "Other");

        platform::Node* choices = root->CreateChild("Choices");
        choices->AddComponent<platform::Canvas>();
        container = choices->CreateChild("Container");
        container->rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        container->AddComponent<platform::VerticalLayoutGroup>()->SetPadding({0, 0, 200, 0});
        variants = choices->AddComponent<VariantViewer>();
        variants->SetSpawnParent(container);
        // The template is a function that builds a button in code, so no button node has to be
        // prepared in the scene.
        variants->SetVariantButtonTemplate(&VariantViewer::BuildPlainButton);

        platform::Node* sound = root->CreateChild("Sound");
        // Added ahead of the SoundPlayer, which picks up the source on its own node; `effects` is
        // then the source the tests listen to.
        effects = sound->AddComponent<platform::AudioSource>();
        sound->AddComponent<SoundPlayer>();
        platform::Node* musicNode = root->CreateChild("Music");
        music = musicNode->AddComponent<MusicPlayer>();
        music->_activeSource = musicNode->AddComponent<platform::AudioSource>();
        music->_bufferSource = musicNode->AddComponent<platform::AudioSource>();

        // The saver gets a pointer to the fixture's own record, so a test can fill it beforehand
        // and read it afterwards, even once the stage is gone.
        root->CreateChild("Saver")->AddComponent<ProgressSaver>(&progress);
        root->SetActive(true);
    }
    void DestroyStage() {
        // Destruction takes effect with the step. The stage pointers keep their old addresses
        // after it and must not be used until BuildStage has set them again.
        platform::Destroy(root);
        Step();
    }

    // Press on `where`; returns after the frame in which the press is seen.
    void Tap(platform::Vec2 where = kStage) {
        sim->Tap(where);
        Step();
    }
    // The text of the bubble on screen, "" when none is shown.
    std::string Shown() const {
        // Three things give "": no active bubble, a bubble that is not shown, and one without a
        // text component.
        Bubble* bubble = phrases->activeBubble();
        return bubble && bubble->isShown() && bubble->_phrase ? bubble->_phrase->text() : std::string();
    }
    // Whether the effect source started a clip in the frame just run.
    bool SoundStartedThisFrame() const { return effects->isPlaying() && effects->time() == 0.0f; }
    std::vector<VariantButton*> Buttons() const {
        std::vector<VariantButton*> out;
        // Buttons being destroyed can still be children of the container for the rest of the
        // frame; skipping them keeps an earlier choice's buttons out of the result.
        for (int i = 0; i < container->childCount(); ++i)
            if (!container->child(i)->IsDestroying())
                if (auto* b = container->child(i)->GetComponent<VariantButton>()) out.push_back(b);
        return out;
    }
    // Steps until `done` holds (at most `limit` frames); returns the frames it took.
    template <class F>
    int StepUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            // Tested before each step, so 0 means the condition held already. Running out of
            // frames records a failure but does not end the calling test, which gets `limit` back.
            if (done()) return i;
            Step();
        }
        ADD_FAILURE() << "condition not reached in " << limit << " frames";
        return limit;
    }
    // Plays on, tapping whenever the story waits for a tap, until `done` holds.
    template <class F>
    void PlayUntil(F done, int limit = 4000) {
        for (int i = 0; i < limit && !done(); ++i) {
            // Taps land on the empty stage, so they move phrases on but press no variant button; a
            // test has to make the choice itself. The final ASSERT leaves this helper alone, and
            // the caller goes on after it.
            if (teller->ClickAvailable()) sim->Tap(kStage);
            Step();
        }
        ASSERT_TRUE(done()) << "the story never got there";
    }

    static platform::Ref<Bubble> MakeBubble(platform::Node& parent, const std::string& name) {
        platform::Node* node = parent.CreateChild(name);
        auto* bubble = node->AddComponent<Bubble>();
        bubble->_phrase = node->CreateChild("Text")->AddComponent<platform::Text>();
        // Bubbles start hidden, so nothing is on screen until the phrase viewer shows one.
        node->SetActive(false);
        return bubble;
    }

    std::unique_ptr<platform::AudioSystem> audio;
    std::shared_ptr<platform::FakeAnalyticsService> analytics;
    std::unique_ptr<platform::InputSimulator> sim;
    BookProgressData progress;

    // Filled by BuildStage and owned by the node tree under `root`, so the fixture does not delete
    // them.
    platform::Node* root = nullptr;
    StoryUnitIndexer* indexer = nullptr;
    UnitReader* reader = nullptr;
    UnitViewHandler* handler = nullptr;
    StoryTeller* teller = nullptr;
    StoryPartToggler* toggler = nullptr;
    BackgroundViewer* background = nullptr;
    PhraseViewer* phrases = nullptr;
    VariantViewer* variants = nullptr;
    platform::Node* container = nullptr;
    platform::AudioSource* effects = nullptr;
    MusicPlayer* music = nullptr;
};
