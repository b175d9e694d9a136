#include "scenes/StoryAutoplay.h"

#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "scenes/HomeBookEntry.h"
#include "scenes/SceneNames.h"
#include "scenes/StoryTranscript.h"
#include "story/CustomizationTutorialViewer.h"
#include "stage/Fader.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "ui/PopupsMenu.h"

using namespace platform;

Vec2 StoryAutoplay::TapPoint() {
    return {Screen::width() * 0.5f, Screen::height() * 0.3f};
}

bool StoryAutoplay::StoryTakesTap(const StoryTeller& teller) {
    if (!teller.isActiveAndEnabled() || !teller.ClickAvailable() || teller.Paused() || teller.VariantsShowed())
        return false;
    const Fader* fader = Fader::Instance();
    return !fader || !fader->CatchesInput();
}

bool StoryAutoplay::ChooseFirst(UnitViewHandler& viewer) {
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return false;
    for (const Ref<VariantButton>& choice : viewer.Buttons()) {
        VariantButton* button = choice.get();
        if (!button || button->NextPartIndex != 0 || !button->Button) continue;
        // Like a player, it waits for the choice to come in.
        if (!button->isActiveAndEnabled() || !button->Button->AcceptsPresses()) return false;
        return button->Button->Click();
    }
    return false;
}

bool StoryAutoplay::OpenFirstBook() {
    Scene* active = Engine::Current().scenes().GetActiveScene();
    if (!active || active->name() != SceneNames::Home) return false;
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return false;
    for (HomeBookEntry* entry : FindObjectsOfType<HomeBookEntry>()) {
        const BookInformation* book = entry->Book();
        auto* button = entry->node().GetComponent<Button>();
        if (book && book->IsAvailable() && button && button->interactable()) return button->Click();
    }
    return false;
}

bool StoryAutoplay::DismissTutorial() {
    for (auto* viewer : FindObjectsOfType<CustomizationTutorialViewer>()) {
        Canvas* overlay = viewer->TutorialCanvas();
        if (overlay && overlay->node().activeSelf()) {
            overlay->node().SetActive(false);
            return true;
        }
    }
    return false;
}

void StoryAutoplay::Update() {
    if (_done) return;
    if (!_teller.Exists()) {
        _teller = FindObjectOfType<StoryTeller>();
        _viewer = FindObjectOfType<UnitViewHandler>();
        if (_teller) _sawStory = true;
    }
}

void StoryAutoplay::LateUpdate() {
    if (_done) return;
    // Presses queued here are seen in the next frame's input phase.
    if (_pressed) {
        Input::Queue({PointerEvent::Kind::Up, 0, TapPoint()});
        _pressed = false;
        return;
    }
    CheckFinished();
    CheckStuck();
    if (_done) return;
    if (!_sawStory && OpenFirstBook()) {
        _lastProgress = Time::time();
        return;
    }
    if (DismissTutorial()) {
        _lastProgress = Time::time();
        return;
    }
    StoryTeller* teller = _teller.get();
    if (!teller) return;
    if (teller->VariantsShowed()) {
        if (UnitViewHandler* viewer = _viewer.get())
            if (ChooseFirst(*viewer)) _lastProgress = Time::time();
        return;
    }
    if (StoryTakesTap(*teller)) {
        Input::Queue({PointerEvent::Kind::Down, 0, TapPoint()});
        _pressed = true;
        _lastProgress = Time::time();
    }
}

void StoryAutoplay::CheckFinished() {
    if (!_sawStory || _teller.Exists()) return;
    Scene* active = Engine::Current().scenes().GetActiveScene();
    if (!active || active->name() != SceneNames::Home) return;
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return;
    auto* popups = FindObjectOfType<Velmora2::UI::PopupsMenu>();
    if (!popups || popups->OfferedChapterReward() <= 0) return;
    if (StoryTranscript* transcript = _transcript.get()) {
        const SceneManagement* flow = SceneManagement::Instance();
        const BookInformation* book = flow ? flow->CurrentBook() : nullptr;
        transcript->Line({"finished", book ? book->name() : std::string(),
                          book ? std::to_string(book->CurrentChapterNumber()) : std::string(),
                          std::to_string(popups->OfferedChapterReward())});
    }
    Finish(true);
}

void StoryAutoplay::CheckStuck() {
    if (_done || Time::time() - _lastProgress < StuckSeconds) return;
    Log::Error("Autoplay: nothing to tap or choose for " + std::to_string(static_cast<int>(StuckSeconds)) +
               " seconds; the story is stuck");
    Finish(false);
}

void StoryAutoplay::Finish(bool reachedHome) {
    _done = true;
    if (_finished) _finished(reachedHome);
}
