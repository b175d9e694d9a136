/*
 * Plays the story and the menus around it without a player, making at most one move per frame.
 * Update only tracks which story is loaded; LateUpdate makes the moves, in a fixed order: release
 * a pending press, check for an end, then act on home or on the story. Methods that return bool
 * say whether they got something done, and LateUpdate turns that into _lastProgress, the clock
 * CheckStuck reads. Every end goes through Finish, which sets _done and stops both update methods.
 * In the story, overlays are dealt with before choices, and choices before taps, because each one
 * covers the next.
 */
#include "scenes/StoryAutoplay.h"

#include <algorithm>
#include <cstdint>

#include "foundation/Singleton.h"
#include "story/PhraseViewer.h"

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
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scenes/SceneNames.h"
#include "scenes/StoryTranscript.h"
#include "story/CustomizationTutorialViewer.h"
#include "content/SkinPreset.h"
#include "economy/Wallet.h"
#include "platform/store/Random.h"
#include "stage/Fader.h"
#include "story/AdButton.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"
#include "story/SkinChangerPanel.h"
#include "content/SkinChangerUnit.h"
#include "ui/BookContentView.h"
#include "ui/BookPanel.h"
#include "ui/MainPanel.h"
#include "ui/MorfedButton.h"
#include "ui/OpenShopButton.h"
#include "ui/SettingsMenu.h"
#include "ui/SkinShop.h"
#include "platform/ui/Carousel.h"
#include "ui/BuyChapterPopup.h"
#include "ui/ChapterFinishPopup.h"
#include "ui/ShopMenu.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "ui/PopupsMenu.h"

using namespace platform;
using Velmora2::UI::MainContentView;
using Velmora2::UI::MainPanel;

// Computed from the current screen size on each call: on 1920 by 1080 it is (960, 324). Press and
// release both ask for it, so they land on the same spot unless the size changes in between.
Vec2 StoryAutoplay::TapPoint() {
    return {Screen::width() * 0.5f, Screen::height() * 0.3f};
}

bool StoryAutoplay::StoryTakesTap(const StoryTeller& teller) {
    if (!teller.isActiveAndEnabled() || !teller.ClickAvailable() || teller.Paused() || teller.VariantsShowed())
        return false;
    const Fader* fader = Fader::Instance();
    return !fader || !fader->CatchesInput();
}

namespace {
// Like a player, autoplay waits for a control to come in before it presses it.
bool Clickable(const Button* button) {
    return button && button->isActiveAndEnabled() && button->interactable() && button->AcceptsPresses();
}
}  // namespace

bool StoryAutoplay::Choose(UnitViewHandler& viewer) {
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return false;
    // A choice is known by its unit. Choose runs again each frame while it waits for buttons, and
    // only a change of unit counts as a new choice. That keeps _choicesMade in step with the list
    // of choices and lets _freeOnly last for exactly the choice that could not be paid.
    if (viewer.CurrentUnit() != _choiceUnit) {
        _choiceUnit = viewer.CurrentUnit();
        _freeOnly = false;
        ++_choicesMade;
    }
    const Wallet* wallet = Wallet::Instance();
    const int crystals = wallet ? wallet->Crystals() : 0;
    const auto* outfits = dynamic_cast<const SkinChangerUnit*>(viewer.CurrentUnit());
    // What a choice costs the player: nothing, a video, crystals, or more than the wallet holds.
    constexpr int64_t kCannotPay = int64_t{1} << 40;
    // The result is a rank for comparing options, not a price. Crystals are multiplied by 10 so
    // that even a price of 1 ranks above a video: with 30 crystals, a free option gives 0, an
    // unwatched ad 1, a price of 25 gives 250 and a price of 50 gives kCannotPay. The product is
    // made in 64 bits, and even ten times the largest 32-bit price stays below kCannotPay. An
    // outfit without a preset and a plain option both rank as free.
    auto cost = [&](VariantButton* button) -> int64_t {
        if (auto* purchase = dynamic_cast<PurchaseButton*>(button)) {
            if (purchase->AlreadyBought() || purchase->Price() == 0) return 0;
            return purchase->Price() <= crystals ? 10 * int64_t{purchase->Price()} : kCannotPay;
        }
        if (auto* ad = dynamic_cast<AdButton*>(button)) return ad->AlreadyWatched() ? 0 : 1;
        if (auto* outfit = dynamic_cast<SkinChangerButton*>(button)) {
            const auto* preset = outfits ? outfits->GetSkinPreset(outfit->SkinIndex()) : nullptr;
            const int price = preset ? preset->Price() : 0;
            return price <= crystals ? 10 * int64_t{price} : kCannotPay;
        }
        return 0;
    };
    std::vector<VariantButton*> buttons;
    if (_chooser) {
        // An outfit already picked is waiting for its confirmation, and asking the chooser again
        // would count as a second answer to the same choice. ConfirmOutfit clears the flag.
        if (_awaitingOutfit) return false;
        // The chooser sees every option at once, so it is asked only when all of them came in.
        for (const Ref<VariantButton>& choice : viewer.Buttons())
            if (VariantButton* button = choice.get(); button && button->node().activeInHierarchy()) {
                // One visible option that cannot be pressed yet puts off the whole choice.
                // Inactive ones are skipped and are not part of the number given to the chooser.
                if (!Clickable(button->Button.get())) return false;
                buttons.push_back(button);
            }
        if (buttons.empty()) return false;
        // The answer is matched against NextPartIndex, not against the position in the list. If
        // the options carry 0, 1 and 2, an answer of 1 takes the one carrying 1; an answer that
        // matches none takes the first option.
        const int want = _chooser(static_cast<int>(buttons.size()));
        VariantButton* pick = nullptr;
        for (VariantButton* button : buttons)
            if (button->NextPartIndex == want) pick = button;
        if (!pick) pick = buttons.front();
        // The rank only says that the option cannot be paid, so the price is looked up again for
        // the message. Nothing is pressed, and the run ends here.
        if (cost(pick) == kCannotPay) {
            const auto* purchase = dynamic_cast<PurchaseButton*>(pick);
            const auto* outfit = dynamic_cast<SkinChangerButton*>(pick);
            const auto* preset = outfit && outfits ? outfits->GetSkinPreset(outfit->SkinIndex()) : nullptr;
            const int price = purchase ? purchase->Price() : preset ? preset->Price() : 0;
            Stuck("option " + std::to_string(pick->NextPartIndex) + " of \"" + viewer.CurrentUnit()->name() + "\" costs " +
                  std::to_string(price) + " crystals and the player holds " + std::to_string(crystals));
            return false;
        }
        if (!pick->Button->Click()) return false;
        // The options stay on screen under the outfit's confirmation: that is the next press.
        _awaitingOutfit = dynamic_cast<SkinChangerButton*>(pick) != nullptr;
        return true;
    }
    // Without a chooser, options that cannot be pressed yet are left out instead of waited for.
    // The pick is made as soon as one is ready.
    for (const Ref<VariantButton>& choice : viewer.Buttons())
        if (VariantButton* button = choice.get(); button && Clickable(button->Button.get())) buttons.push_back(button);
    if (buttons.empty()) return false;
    VariantButton* pick = nullptr;
    // After a failed payment the cheapest rule takes over from the policy until the next choice. A
    // given path never gets here through _freeOnly, because both places that set it end such a run
    // first. Among equal ranks the earliest button wins, since only a lower one replaces it.
    if (_freeOnly || _policy == Policy::Cheapest) {
        for (VariantButton* button : buttons)
            if (!pick || cost(button) < cost(pick)) pick = button;
    } else if (_policy == Policy::Random) {
        // Relies on Range leaving out its upper bound, as the result is used directly as an index.
        // The pick may be one the wallet cannot pay; CloseShop or ConfirmOutfit then sets
        // _freeOnly.
        pick = buttons[static_cast<size_t>(Random::Range(0, static_cast<int>(buttons.size())))];
    } else if (!_choices.empty()) {
        // _choicesMade was already raised for this choice, hence the minus one. With the list {1,
        // 2}, the second choice has turn 1 and wants option 2, and a third has turn 2, past the
        // list, and wants 0. The number counts through all of Buttons(), not the filtered list, so
        // option 2 means the same button even when option 0 is not ready.
        const size_t turn = _choicesMade - 1;
        const int wanted = turn < _choices.size() ? _choices[turn] : 0;
        const auto& offered = viewer.Buttons();
        if (wanted >= 0 && static_cast<size_t>(wanted) < offered.size())
            if (VariantButton* button = offered[static_cast<size_t>(wanted)].get())
                if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) pick = button;
        if (!pick) pick = buttons.front();
        // A given path is played as given: an option the wallet cannot pay ends the run here
        // rather than turning into another path.
        if (cost(pick) == kCannotPay) {
            const auto* purchase = dynamic_cast<PurchaseButton*>(pick);
            const auto* outfit = dynamic_cast<SkinChangerButton*>(pick);
            const auto* preset = outfit && outfits ? outfits->GetSkinPreset(outfit->SkinIndex()) : nullptr;
            const int price = purchase ? purchase->Price() : preset ? preset->Price() : 0;
            Stuck("option " + std::to_string(pick->NextPartIndex) + " of \"" + viewer.CurrentUnit()->name() + "\" costs " +
                  std::to_string(price) + " crystals and the player holds " + std::to_string(crystals));
            return false;
        }
    } else {
        // The first option on offer that the balance can pay.
        for (VariantButton* button : buttons)
            if (cost(button) < kCannotPay) {
                pick = button;
                break;
            }
        // When nothing can be paid the first option is pressed all the same, and what that press
        // brings up is handled on later frames.
        if (!pick) pick = buttons.front();
    }
    if (StoryTranscript* transcript = _transcript.get()) {
        const auto& offered = viewer.Buttons();
        // The position written is the one among all offered buttons, the same numbering that
        // SetChoices takes, and not the one in the filtered list.
        size_t index = 0;
        while (index < offered.size() && offered[index].get() != pick) ++index;
        const platform::Text* label = pick->Phrase.get();
        transcript->Line({"choice", "taken", std::to_string(index), label ? label->text() : std::string()});
    }
    return pick->Button->Click();
}

bool StoryAutoplay::ConfirmOutfit() {
    SkinChangerPanel* panel = FindObjectOfType<SkinChangerPanel>();
    if (!panel) return false;
    // A panel without a shown confirmation falls through to the last check and returns false,
    // which lets LateUpdate go on to the choices.
    PurchaseButton* confirm = panel->ShownConfirmation();
    const Wallet* wallet = Wallet::Instance();
    if (confirm && wallet && confirm->Price() > wallet->Crystals()) {
        if (GivenPath()) {
            Stuck("the outfit costs " + std::to_string(confirm->Price()) + " crystals and the player holds " +
                  std::to_string(wallet->Crystals()));
            return false;
        }
        // The wallet cannot pay for this one: back to the options, and a free one next.
        _freeOnly = true;
        // Going back shows the same choice unit again, so Choose does not clear _freeOnly and
        // ranks the options by cost this time.
        VariantButton* back = panel->BackButton();
        return back && Clickable(back->Button.get()) && back->Button->Click();
    }
    if (!confirm || !Clickable(confirm->Button.get()) || !confirm->Button->Click()) return false;
    // Cleared only once the confirmation took its press; until then Choose must not ask the
    // chooser again.
    _awaitingOutfit = false;
    return true;
}

bool StoryAutoplay::OutfitConfirmationShown() {
    const SkinChangerPanel* panel = FindObjectOfType<SkinChangerPanel>();
    return panel && panel->ShownConfirmation();
}

bool StoryAutoplay::CloseShop() {
    auto* shop = FindObjectOfType<Velmora2::UI::ShopMenu>();
    if (!shop) return false;
    // Called only while a story is loaded, so an open shop here means that the last pick could not
    // be paid. HandleHome deals with a shop over home, where it has another meaning.
    if (GivenPath()) {
        Stuck("the shop opened: the player cannot pay what was picked");
        return false;
    }
    shop->Close();
    _freeOnly = true;
    return true;
}

bool StoryAutoplay::HandleHome() {
    using namespace Velmora2::UI;
    Scene* active = Engine::Current().scenes().GetActiveScene();
    if (!active || active->name() != SceneNames::Home) return false;
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return false;
    // Popups come before the panels beneath them: reward, chapter purchase, shop, book panel and
    // last the carousel. Each call presses at most one control and returns, and the next frame
    // looks at the screen afresh.
    if (auto* finish = FindObjectOfType<ChapterFinishPopup>()) {
        if (_policy == Policy::Random && !_doubleAsked && Clickable(finish->DoubleRewardButton()) &&
            Random::Range(0, 2) == 0) {
            // Marks the video as asked for, so the toss is not made again for this popup. The time
            // starts the 20 second limit below: asked at 100, the plain reward is held back until
            // 120 at the latest, or until the doubling button can no longer be pressed. That wait
            // returns false but stays well under StuckSeconds.
            _doubleAsked = true;
            _doubleAskedAt = Time::time();
            return finish->DoubleRewardButton()->Click();
        }
        // A requested doubling pays within its video; past that the reward is taken as it stands.
        if (_doubleAsked && Clickable(finish->DoubleRewardButton()) && Time::time() - _doubleAskedAt < 20) return false;
        // Reset so that the next chapter's popup can ask for a doubling again.
        _doubleAsked = false;
        return Clickable(finish->GetRewardButton()) && finish->GetRewardButton()->Click();
    }
    if (auto* buy = FindObjectOfType<BuyChapterPopup>()) return Clickable(buy->BuyButton()) && buy->BuyButton()->Click();
    // Over home the shop stands for a missing ticket, and no free option exists to fall back on.
    // Both kinds of run end as failed; a given path also records the reason for StuckAt.
    if (FindObjectOfType<ShopMenu>()) {
        if (GivenPath()) {
            Stuck("no ticket left to buy the next chapter");
            return false;
        }
        Log::Error("Autoplay: no ticket left to buy the next chapter");
        Finish(false);
        return false;
    }
    if (auto* panel = FindObjectOfType<BookPanel>()) {
        // Ends the run only when no story was played. After a played chapter, CheckFinished
        // decides whether the book is over.
        if (const BookInformation* book = panel->CurrentBook(); book && book->IsFinished() && !_sawStory) {
            Log::Info("Autoplay: the book is finished, nothing is left to read");
            Finish(true);
            return false;
        }
        Button* open = panel->ShowsFinishedLayout() ? panel->OpenNextChapterButton() : panel->OpenBookButton();
        return Clickable(open) && open->Click();
    }
    return OpenFirstBook();
}

void StoryAutoplay::PressAdClose() {
    Node* root = Engine::Current().scenes().persistentScene().FindRoot("AdPlaceholder");
    // The close button is found by its path in the persistent scene. Any missing node on the way
    // makes this do nothing, and the caller tries again on each frame the ad is showing.
    Node* panel = root ? root->FindChild("Panel") : nullptr;
    Node* close = panel ? panel->FindChild("CloseButton") : nullptr;
    if (auto* button = close ? close->GetComponent<Button>() : nullptr; Clickable(button)) button->Click();
}

// Home: the carousel is turned to the first book that can be read, then its open button pressed.
bool StoryAutoplay::OpenFirstBook() {
    auto* panel = FindObjectOfType<MainPanel>();
    Carousel* carousel = panel ? panel->ScrollSnap() : nullptr;
    if (!carousel) return false;
    for (int i = 0; i < panel->ViewCount(); ++i) {
        const MainContentView* view = panel->View(i);
        if (!view || !view->IsAvailable()) continue;
        // With a given book, available views of other books are passed over. If that book is never
        // on offer the method keeps returning false, and the run ends through CheckStuck.
        if (_book) {
            const auto* page = dynamic_cast<const Velmora2::UI::BookContentView*>(view);
            if (!page || page->Book() != _book) continue;
        }
        // Turning the page and opening the book happen in separate calls. The turn counts as
        // progress; the press then waits until the carousel has stopped snapping.
        if (carousel->currentPage() != i) {
            carousel->SetPage(i);
            return true;
        }
        if (carousel->snapping()) return false;
        Button* open = panel->OpenBookButton();
        return Clickable(open) && open->Click();
    }
    return false;
}

void StoryAutoplay::Report(const char* screen, const char* what) {
    if (StoryTranscript* transcript = _transcript.get()) transcript->Line({"screen", screen, what});
}

// One menu screen of the tour, in three steps: opened by `opener`, seen open and left by the
// corner button, seen closed.
bool StoryAutoplay::VisitStep(int step, const char* screen, bool open, Button* opener, Button* corner) {
    auto press = [](Button* button) { return Clickable(button) && button->Click(); };
    switch (step) {
    case 0:
        // The screen must be seen closed before it is opened, so an opening left over from
        // elsewhere is not taken for this step's own. Each step returns false, leaving _tourStep
        // as it is, until its condition holds and its press is taken.
        if (open || !press(opener)) return false;
        break;
    case 1:
        if (!open || !press(corner)) return false;
        Report(screen, "opened");
        break;
    default:
        if (open) return false;
        Report(screen, "closed");
        break;
    }
    ++_tourStep;
    return true;
}

bool StoryAutoplay::StepTour() {
    using namespace Velmora2::UI;
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return false;
    Scene* active = Engine::Current().scenes().GetActiveScene();
    const bool atHome = active && active->name() == SceneNames::Home;
    auto* close = FindObjectOfType<CloseCustomizationButton>();
    auto* shop = FindObjectOfType<ShopMenu>();
    auto* settings = FindObjectOfType<SettingsMenu>();
    auto* corner = FindObjectOfType<MorfedButton>();
    Button* cornerButton = corner ? corner->GetComponent<Button>() : nullptr;
    auto press = [](Button* button) { return Clickable(button) && button->Click(); };
    // Three screens of three steps make up the nine of TourSteps. The shop and settings steps are
    // brought down to 0, 1 and 2 for VisitStep: step 4 is step 1 of the shop, which sees it open
    // and presses the corner button.
    switch (_tourStep) {
    case 0:  // the wardrobe over home
        if (!atHome) return false;
        if (SceneManagement* flow = SceneManagement::Instance()) flow->LoadCustomizationAdditive();
        // Moves on once the load has been asked for. The next step waits for the wardrobe's close
        // button, whose presence is the sign that the wardrobe came in and whose absence later
        // shows that it left.
        ++_tourStep;
        return true;
    case 1:
        if (!close || !press(close->GetComponent<Button>())) return false;
        Report("wardrobe", "opened");
        ++_tourStep;
        return true;
    case 2:
        if (close || !atHome) return false;
        Report("wardrobe", "closed");
        ++_tourStep;
        return true;
    case 3:
    case 4:
    case 5: {  // the shop from the counters
        auto* opener = FindObjectOfType<OpenShopButton>();
        return VisitStep(_tourStep - 3, "shop", shop != nullptr, opener ? opener->GetComponent<Button>() : nullptr,
                         cornerButton);
    }
    case 6:
    case 7:
    case 8:  // the settings from the corner button
        return VisitStep(_tourStep - 6, "settings", settings != nullptr, cornerButton, cornerButton);
    default:
        return false;
    }
}

bool StoryAutoplay::DismissTutorial() {
    for (auto* viewer : FindObjectsOfType<CustomizationTutorialViewer>()) {
        Canvas* overlay = viewer->TutorialCanvas();
        // Switches the overlay off directly instead of tapping it away. One overlay is handled per
        // call; another one is found on the next frame.
        if (overlay && overlay->node().activeSelf()) {
            overlay->node().SetActive(false);
            return true;
        }
    }
    return false;
}

void StoryAutoplay::Update() {
    if (_done) return;
    if (!_startChecked) {
        Scene* active = Engine::Current().scenes().GetActiveScene();
        if (active) {
            // Decided once, at the first frame with an active scene. The answer selects between
            // playing one chapter and playing a whole book, so it must not change when the run
            // later passes through home.
            _startChecked = true;
            _startedAtHome = active->name() == SceneNames::Home;
        }
    }
    // Once the story's objects are gone the search starts again, which is how the next chapter of
    // the same run is picked up. A new story clears _reportedFinish, so that its own end is
    // reported too.
    if (!_teller.Exists()) {
        _teller = FindObjectOfType<StoryTeller>();
        _viewer = FindObjectOfType<UnitViewHandler>();
        if (_teller) {
            _sawStory = true;
            _reportedFinish = false;
            const SceneManagement* flow = SceneManagement::Instance();
            const BookInformation* book = flow ? flow->CurrentBook() : nullptr;
            // Noted on entry, so the last-chapter test in CheckFinished does not depend on the
            // number the book shows after the chapter ended. It is -1 without a current book.
            _playedChapter = book ? book->CurrentChapterNumber() : -1;
        }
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
    // Either check may have ended the run, and no move may follow the finished callback.
    if (_done) return;
    StoryTeller* teller = _teller.get();
    if (!teller) {
        // The tour runs to its end before the first book is opened. The return is taken even when
        // a step is still waiting, which keeps HandleHome from pressing things underneath it.
        if (_startedAtHome && !_sawStory && _tourStep < TourSteps) {
            if (StepTour()) _lastProgress = Time::time();
            return;
        }
        // A run started inside a chapter leaves home alone once it has seen the story: the reward
        // popup has to stay up for CheckFinished to see it.
        if ((_startedAtHome || !_sawStory) && HandleHome()) _lastProgress = Time::time();
        return;
    }
    // The first of these that acts ends the frame, so two presses never fall on the same one. The
    // order also has the shop closed before an outfit's confirmation is tried.
    if (DismissTutorial() || CloseShop() || ConfirmOutfit()) {
        _lastProgress = Time::time();
        return;
    }
    // A confirmation still coming in is waited for: picking an option again would start it over.
    if (OutfitConfirmationShown()) return;
    if (teller->VariantsShowed()) {
        // A pick that does not happen leaves _lastProgress alone, so a choice that can never be
        // pressed ends as stuck after StuckSeconds.
        if (UnitViewHandler* viewer = _viewer.get())
            if (Choose(*viewer)) _lastProgress = Time::time();
        return;
    }
    if (Services::ads().showing()) {
        // An ad over the story is no phrase: the hold starts again once it is closed. In a
        // window the placeholder ad waits for its close, which is pressed as a player would.
        _holdStarted = -1;
        _lastProgress = Time::time();
        PressAdClose();
        return;
    }
    if (StoryTakesTap(*teller)) {
        if (_held) {
            // One picture per phrase, of the whole phrase: its letters are left to appear.
            if (const PhraseViewer* phrases = Singleton<PhraseViewer>::Instance(); phrases && phrases->Typing()) {
                _lastProgress = Time::time();
                return;
            }
            // The hold starts at the first frame with the phrase fully shown. With a hold of 2
            // seconds started at 10, the callback and the tap come at 12. Typing and holding both
            // count as progress, so even a hold longer than StuckSeconds does not end the run.
            if (_holdStarted < 0) _holdStarted = Time::time();
            if (Time::time() - _holdStarted < _holdSeconds) {
                _lastProgress = Time::time();
                return;
            }
            _holdStarted = -1;
            _held();
        }
        Input::Queue({PointerEvent::Kind::Down, 0, TapPoint()});
        // The release follows at the top of the next LateUpdate, before any other decision is
        // made.
        _pressed = true;
        _lastProgress = Time::time();
    }
}

void StoryAutoplay::CheckFinished() {
    // A chapter is over only when a story was seen, its teller is gone, home is active and
    // uncovered, and the reward popup is up with an amount above zero. Until all of that holds the
    // check returns without effect and runs again next frame.
    if (!_sawStory || _teller.Exists()) return;
    Scene* active = Engine::Current().scenes().GetActiveScene();
    if (!active || active->name() != SceneNames::Home) return;
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return;
    auto* popups = FindObjectOfType<Velmora2::UI::PopupsMenu>();
    if (!popups || popups->OfferedChapterReward() <= 0 || _reportedFinish) return;
    if (!FindObjectOfType<Velmora2::UI::ChapterFinishPopup>()) return;
    // The popup stays up for several frames; this keeps its end from being written again on each
    // of them.
    _reportedFinish = true;
    const SceneManagement* flow = SceneManagement::Instance();
    const BookInformation* book = flow ? flow->CurrentBook() : nullptr;
    if (StoryTranscript* transcript = _transcript.get())
        transcript->Line({"finished", book ? book->name() : std::string(),
                          book ? std::to_string(book->CurrentChapterNumber()) : std::string(),
                          std::to_string(popups->OfferedChapterReward())});
    // Chapter numbers are compared as counting from 0: in a book of 10 chapters, 9 is the last. A
    // run started at home that is not there yet goes on, and HandleHome collects the reward and
    // opens the next chapter.
    const bool lastChapter = !book || _playedChapter >= book->TotalChapterCount() - 1;
    if (!_startedAtHome || lastChapter) Finish(true);
}

void StoryAutoplay::CheckStuck() {
    // Measured in game time from the last tap, pick or deliberate wait. _lastProgress starts at 0,
    // so the first limit counts from the start of game time.
    if (_done || Time::time() - _lastProgress < StuckSeconds) return;
    if (GivenPath()) {
        Stuck("nothing to tap or choose for " + std::to_string(static_cast<int>(StuckSeconds)) + " seconds");
        return;
    }
    Log::Error("Autoplay: nothing to tap or choose for " + std::to_string(static_cast<int>(StuckSeconds)) +
               " seconds; the story is stuck");
    Finish(false);
}

void StoryAutoplay::Stuck(std::string why) {
    // The reason is stored before Finish, so the finished callback can already read it through
    // StuckAt.
    _stuckAt = std::move(why);
    Finish(false);
}

void StoryAutoplay::Finish(bool reachedHome) {
    // Set before the callback, so Finished() is true inside it and the update methods return early
    // from then on.
    _done = true;
    if (_finished) _finished(reachedHome);
}
