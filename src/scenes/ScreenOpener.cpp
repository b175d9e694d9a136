/*
 * Drives the running app, frame by frame, to one named screen and then reports once that the
 * screen has come to rest. Update is the only entry: for most names it waits until Ready holds and
 * calls Open a single time, while the two story screens are reached through a step method that is
 * called each frame until it returns true. From then on Update only runs WatchSettling. A story
 * tap spans two frames, with _pressed carrying the state between them, so each step method must
 * deal with a pending release before anything else.
 */
#include "scenes/ScreenOpener.h"

#include "books/LoadingPanel.h"
#include "books/SceneManagement.h"
#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/render/Input.h"
#include "scenes/MenuScreens.h"
#include "scenes/SceneNames.h"
#include "scenes/StoryAutoplay.h"
#include "stage/Fader.h"
#include "story/SkinChangerButton.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"
#include "content/SkinChangerUnit.h"
#include "ui/DebugMenu.h"
#include "ui/IngameMenu.h"
#include "ui/OpenShopButton.h"
#include "ui/MorfedButton.h"
#include "story/ReadingHistory.h"
#include "story/VariantButton.h"
#include "platform/core/Scene.h"
#include "ui/SettingsMenu.h"
#include "ui/MainPanel.h"
#include "platform/ui/Carousel.h"
#include "platform/core/Time.h"

void ScreenOpener::Update() {
    if (_opened) {
        WatchSettling();
        return;
    }
    // The two story screens skip Ready, which would wait for the home scene. Their step methods
    // return false for "call me again next frame", and that result goes straight into _opened.
    if (_screen == "outfit-choice") {
        _opened = StepToOutfitPanel();
        return;
    }
    if (_screen == "history") {
        _opened = StepToHistory();
        return;
    }
    if (!Ready()) return;
    // Set before Open runs and whatever Open finds, so these screens get one attempt. A control
    // missing at this moment is not looked for again, and settling is watched from the next frame.
    _opened = true;
    Open();
}

bool ScreenOpener::Still() {
    const Fader* fader = platform::FindObjectOfType<Fader>();
    // A scene without a fader counts as clear, and so does one without a loading panel or without
    // a CanvasGroup on it. Only an alpha above zero on something that exists holds the wait.
    if (fader && fader->Alpha() != 0) return false;
    const auto* loading = platform::FindObjectOfType<LoadingPanel>();
    const auto* cover = loading ? loading->GetComponent<platform::CanvasGroup>() : nullptr;
    return !cover || cover->alpha() == 0;
}

void ScreenOpener::WatchSettling() {
    if (!_settled) return;
    if (!Still()) {
        // Any frame with the fade or the cover visible starts the wait over, so the time measured
        // is one unbroken stretch. Still from 10.0, covered at 11.0 and still again from 11.2
        // means the callback comes at 12.7, not 11.5.
        _stillSince = -1;
        return;
    }
    const double now = platform::Time::time();
    if (_stillSince < 0) _stillSince = now;
    if (now - _stillSince < SettleSeconds) return;
    // The callback is taken out of the member and the member cleared before the call. It therefore
    // runs once, and a callback that sets a new one through SetSettled does not have it wiped
    // afterwards.
    auto settled = std::move(_settled);
    _settled = nullptr;
    settled();
}

bool ScreenOpener::Ready() const {
    Fader* fader = platform::FindObjectOfType<Fader>();
    if (fader && fader->Alpha() != 0) return false;
    // The in-game menu belongs to a story, so the sign to go is its button being present with no
    // loading cover, not the home scene being active.
    if (_screen == "ingame-menu") {
        const auto* menu = platform::FindObjectOfType<OpenIngameAdditionalMenuButton>();
        const auto* loading = platform::FindObjectOfType<LoadingPanel>();
        const auto* cover = loading ? loading->GetComponent<platform::CanvasGroup>() : nullptr;
        return menu && (!cover || cover->alpha() == 0);
    }
    platform::Scene* active = platform::Engine::Current().scenes().GetActiveScene();
    return active && active->name() == SceneNames::Home;
}

void ScreenOpener::Open() {
    if (_screen == "settings" || _screen == "reading") {
        // Settings and reading share this first press. Reading then looks for the settings menu
        // within the same call, so its second press depends on the menu being findable as soon as
        // the click returns.
        if (auto* corner = platform::FindObjectOfType<Velmora2::UI::MorfedButton>())
            if (auto* button = corner->GetComponent<platform::Button>()) button->Click();
        if (_screen == "reading")
            if (auto* settings = platform::FindObjectOfType<Velmora2::UI::SettingsMenu>())
                if (platform::Node* open = settings->node().FindChild(MenuScreens::ReadingButton))
                    if (auto* button = open->GetComponent<platform::Button>()) button->Click();
    } else if (_screen == "shop") {
        if (auto* opener = platform::FindObjectOfType<Velmora2::UI::OpenShopButton>())
            if (auto* button = opener->GetComponent<platform::Button>()) button->Click();
    } else if (_screen == "book") {
        OpenFirstBook();
    } else if (_screen == "debug") {
        if (Velmora2::UI::DebugMenu* menu = Velmora2::UI::DebugMenu::FindLoaded())
            menu->Open();
        else
            platform::Log::Warning("--at debug: this run has no developer menu");
    } else if (_screen == "ingame-menu") {
        if (auto* menu = platform::FindObjectOfType<OpenIngameAdditionalMenuButton>())
            if (auto* button = menu->GetComponent<platform::Button>()) button->Click();
    } else if (_screen == "wardrobe") {
        // The wardrobe is the one screen here requested from the scene flow directly instead of
        // through a button.
        if (SceneManagement* flow = SceneManagement::Instance()) flow->LoadCustomizationAdditive();
    }
}

void ScreenOpener::OpenFirstBook() {
    auto* panel = platform::FindObjectOfType<Velmora2::UI::MainPanel>();
    platform::Carousel* carousel = panel ? panel->ScrollSnap() : nullptr;
    if (!carousel) {
        platform::Log::Warning("--at book: home shows no carousel");
        return;
    }
    for (int i = 0; i < panel->ViewCount(); ++i) {
        // Empty views and books that are not available are passed over. With views {null,
        // unavailable, available} the carousel goes to page 2 and that book is opened.
        if (!panel->View(i) || !panel->View(i)->IsAvailable()) continue;
        carousel->SetPage(i, false);
        if (platform::Button* open = panel->OpenBookButton()) open->Click();
        return;
    }
    platform::Log::Warning("--at book: no book can be read");
}

bool ScreenOpener::StepToOutfitPanel() {
    const platform::Vec2 tap = StoryAutoplay::TapPoint();
    // The release comes first and takes a frame of its own, so a press and its release are never
    // queued together and no new tap starts while one is down.
    if (_pressed) {
        platform::Input::Queue({platform::PointerEvent::Kind::Up, 0, tap});
        _pressed = false;
        return false;
    }
    StoryTeller* teller = platform::FindObjectOfType<StoryTeller>();
    UnitViewHandler* viewer = platform::FindObjectOfType<UnitViewHandler>();
    if (!teller || !viewer) return false;
    if (teller->VariantsShowed()) {
        // A choice without outfits is not answered here. Returning true ends the stepping, since
        // tapping cannot get the story past a choice on screen.
        if (!dynamic_cast<const SkinChangerUnit*>(viewer->CurrentUnit())) {
            platform::Log::Warning("--at outfit-choice: the story offers another choice before its outfit choice");
            return true;
        }
        const Fader* fader = Fader::Instance();
        if (fader && fader->CatchesInput()) return false;
        // Picks the enabled outfit with the lowest SkinIndex, not the first in button order:
        // options 2, 0, 1 give 0. Hidden or disabled ones are left out, and entries of other kinds
        // fail the cast.
        SkinChangerButton* first = nullptr;
        for (const platform::Ref<VariantButton>& choice : viewer->Buttons()) {
            auto* option = dynamic_cast<SkinChangerButton*>(choice.get());
            if (option && option->isActiveAndEnabled() && (!first || option->SkinIndex() < first->SkinIndex()))
                first = option;
        }
        platform::Button* button = first ? first->Button.get() : nullptr;
        // As a player would, only once the option has come in.
        if (!button || !button->isActiveAndEnabled() || !button->interactable() || !button->AcceptsPresses())
            return false;
        // A click that is not taken returns false, so the same option is tried again next frame.
        return button->Click();
    }
    if (StoryAutoplay::StoryTakesTap(*teller)) {
        platform::Input::Queue({platform::PointerEvent::Kind::Down, 0, tap});
        _pressed = true;
    }
    return false;
}

void ScreenOpener::TapStory() {
    StoryTeller* teller = platform::FindObjectOfType<StoryTeller>();
    // Does nothing when the story would not take the tap. After a Down is queued, _pressed makes
    // the next StepToHistory call send the Up.
    if (!teller || !StoryAutoplay::StoryTakesTap(*teller)) return;
    platform::Input::Queue({platform::PointerEvent::Kind::Down, 0, StoryAutoplay::TapPoint()});
    _pressed = true;
}

bool ScreenOpener::StepToHistory() {
    if (_pressed) {
        platform::Input::Queue({platform::PointerEvent::Kind::Up, 0, StoryAutoplay::TapPoint()});
        _pressed = false;
        return false;
    }
    StoryTeller* teller = platform::FindObjectOfType<StoryTeller>();
    UnitViewHandler* viewer = platform::FindObjectOfType<UnitViewHandler>();
    const ReadingHistory* history = platform::FindObjectOfType<ReadingHistory>();
    if (!teller || !viewer || !history) return false;
    if (teller->VariantsShowed()) {
        const Fader* fader = Fader::Instance();
        if (fader && fader->CatchesInput()) return false;
        // The loop never gets past its first entry: it either waits for that button or presses it.
        // Both return false, because a choice is only a stage on the way to the history.
        for (const platform::Ref<VariantButton>& choice : viewer->Buttons()) {
            platform::Button* button = choice ? choice->Button.get() : nullptr;
            if (!button || !button->isActiveAndEnabled() || !button->interactable() || !button->AcceptsPresses())
                return false;
            button->Click();  // the first choice, once it has come in
            return false;
        }
        return false;
    }
    const std::vector<ReadingHistory::Line> lines = history->Lines();
    // Counts the lines since the latest choice, starting again at each one. Line, choice, line,
    // line, line gives 3 and is enough; a further choice would set it back to 0. Without a choice
    // the count alone does not suffice, and the story is tapped on until the history holds 40
    // lines.
    size_t afterChoice = 0;
    bool chose = false;
    for (const ReadingHistory::Line& line : lines) {
        if (line.choice) chose = true, afterChoice = 0;
        else ++afterChoice;
    }
    if (!(chose && afterChoice >= 3) && lines.size() < 40) {
        TapStory();
        return false;
    }
    // Only once the story waits, so the panel is looked at over a settled screen.
    if (!StoryAutoplay::StoryTakesTap(*teller)) return false;
    platform::Scene* scene = teller->node().scene();
    platform::Node* canvas = scene ? scene->FindRoot("StoryCanvas") : nullptr;
    platform::Node* node = canvas ? canvas->Find("ReadingButtons/HistoryButton") : nullptr;
    platform::Button* button = node ? node->GetComponent<platform::Button>() : nullptr;
    if (!button || !button->isActiveAndEnabled()) {
        // A missing or disabled button ends the stepping with a warning, as more taps are not
        // expected to bring it up.
        platform::Log::Warning("--at history: the chapter shows no history button (are the comforts off?)");
        return true;
    }
    return button->Click();
}
