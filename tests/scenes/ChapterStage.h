#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/StoryTestSupport.h"
#include "content/BookProgressData.h"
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
#include "platform/ui/RectLayoutMath.h"
#include "scenes/ChapterSceneBuilder.h"
#include "stage/BackgroundViewer.h"
#include "stage/MusicPlayer.h"
#include "stage/SoundPlayer.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "content/StoryChapter.h"
#include "story/StoryPartToggler.h"
#include "story/StoryTeller.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "story/VariantViewer.h"

// A chapter scene built by the chapter scene builder from a test's own story, over a headless
// engine with headless audio, a fake analytics service, a pointer simulator and a localization
// table in which key "k" reads as "K" (the vocabulary below).
class ChapterFixture : public StoryFixture {
public:
    static constexpr platform::Vec2 kStage{360, 1100};  // a press on the stage, away from any control

    void SetUp() override {
        StoryFixture::SetUp();
        audio = std::make_unique<platform::AudioSystem>(platform::AudioMode::Headless);
        for (const char* clip : {"knock", "theme1", "theme2"})
            AudioFixture::WriteWav(tempDir / "content" / "Audio" / (std::string(clip) + ".wav"), 8000, 1, 16000);
        std::string csv = "Key,RU,EN,ES\n";
        for (const char* word : {"one", "two", "three", "four", "five", "six", "yes", "no", "maybe", "prompt"})
            csv += std::string(word) + ",x," + Capital(word) + ",x\n";
        UseTable(csv);
        analytics = std::make_shared<platform::FakeAnalyticsService>();
        platform::Services::SetAnalytics(analytics);
        platform::Screen::SetSize(720, 1280);
        platform::Input::SetPointerRouter(&platform::EventSystem::current());
        sim = std::make_unique<platform::InputSimulator>(*engine);
        progress = BookProgressData(ConstantKeys::SaverKeys::Book_1, "Book_1");
    }
    void TearDown() override {
        sim.reset();
        audio.reset();
        StoryFixture::TearDown();
    }

    static std::string Capital(std::string word) { word[0] = static_cast<char>(word[0] - 'a' + 'A'); return word; }

    // Builds the chapter scene for `parts` with the chapter scene builder; the teller raises
    // StoryLoading on the next frame.
    void BuildStage(std::vector<const StoryPart*> parts) {
        const std::vector<platform::Node*> before = scene->GetRootNodes();
        ChapterSceneBuilder::BuildChapter(*scene, {std::move(parts), &progress});
        for (platform::Node* node : scene->GetRootNodes())
            if (std::find(before.begin(), before.end(), node) == before.end()) roots.push_back(node);

        platform::Node* story = scene->FindRoot("Story");
        indexer = story->GetComponent<StoryUnitIndexer>();
        reader = story->GetComponent<UnitReader>();
        handler = story->GetComponent<UnitViewHandler>();
        teller = story->GetComponent<StoryTeller>();
        toggler = story->GetComponent<StoryPartToggler>();
        background = platform::FindObjectOfType<BackgroundViewer>();
        phrases = platform::FindObjectOfType<PhraseViewer>();
        variants = platform::FindObjectOfType<VariantViewer>();
        container = variants->SpawnParent();
        effects = platform::FindObjectOfType<SoundPlayer>()->GetComponent<platform::AudioSource>();
        music = platform::FindObjectOfType<MusicPlayer>();
    }
    void DestroyStage() {
        for (platform::Node* node : roots) platform::Destroy(node);
        roots.clear();
        Step();
    }

    // Press on `where`; returns after the frame in which the press is seen.
    void Tap(platform::Vec2 where = kStage) {
        sim->Tap(where);
        Step();
    }
    // The text of the bubble on screen, "" when none is shown.
    std::string Shown() const {
        Bubble* bubble = phrases->activeBubble();
        return bubble && bubble->isShown() && bubble->_phrase ? bubble->_phrase->text() : std::string();
    }
    // The middle of a control's rectangle on screen.
    static platform::Vec2 CenterOf(const platform::Component& control) {
        const platform::Rect r = platform::RectLayoutMath::ScreenRect(control.node());
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Whether the effect source started a clip in the frame just run.
    bool SoundStartedThisFrame() const { return effects->isPlaying() && effects->time() == 0.0f; }
    std::vector<VariantButton*> Buttons() const {
        std::vector<VariantButton*> out;
        for (int i = 0; i < container->childCount(); ++i)
            if (!container->child(i)->IsDestroying())
                if (auto* b = container->child(i)->GetComponent<VariantButton>()) out.push_back(b);
        return out;
    }
    // Steps until `done` holds (at most `limit` frames); returns the frames it took.
    template <class F>
    int StepUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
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
            if (teller->ClickAvailable()) sim->Tap(kStage);
            Step();
        }
        ASSERT_TRUE(done()) << "the story never got there";
    }

    std::unique_ptr<platform::AudioSystem> audio;
    std::shared_ptr<platform::FakeAnalyticsService> analytics;
    std::unique_ptr<platform::InputSimulator> sim;
    BookProgressData progress;

    std::vector<platform::Node*> roots;  // the chapter scene's own roots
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
