#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "scenes/StoryTranscript.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"

class BookInformation;
namespace platform {
class Button;
}

// Plays by itself: it taps the stage whenever the story would take a tap, picks a choice by its
// policy whenever choices are on screen (First: the first option the balance can pay), and
// dismisses the wardrobe tutorial. A choice it cannot pay opens the shop; it closes the shop and
// takes a free choice instead. An outfit option is tried on and confirmed; an advertisement
// choice is watched, and no tap or phrase hold happens while an ad covers the screen.
// Started in a chapter it ends once that chapter is over and home offers its reward. Started at
// home it plays the first available book through: it opens the book panel, buys chapters with
// tickets, collects each chapter's reward (doubled by a video under the random policy) and ends
// after the book's last chapter. Each end is written to the transcript, if any. A story that
// takes no tap and offers nothing to choose for StuckSeconds of game time is reported as stuck
// instead of being waited on for ever.
// With a chooser (or a list of choices) it takes the option named instead, once every option
// can be pressed, and a pick the player cannot pay (crystals, outfit, the shop, a chapter with no
// ticket) ends the run as stuck, saying where (StuckAt), rather than falling back to a free one.
// It lives in the persistent scene.
// Wiring: SetFinished (and SetTranscript, SetChooser, SetBook) before the node wakes.
class StoryAutoplay : public platform::Component {
public:
    static constexpr double StuckSeconds = 60;

    // Called once: true when the chapter came home, false when the story got stuck.
    void SetFinished(std::function<void(bool)> finished) { _finished = std::move(finished); }
    void SetTranscript(StoryTranscript* transcript) { _transcript = transcript; }
    enum class Policy { First, Random, Cheapest };
    void SetPolicy(Policy policy) { _policy = policy; }
    // The options to take, in turn (from 0, in the order the buttons are offered); choices past
    // the list, and numbers past a choice's options, take the first.
    void SetChoices(std::vector<int> choices) { _choices = std::move(choices); }
    // Given how many options are on screen, the index of the one to take.
    using Chooser = std::function<int(int offered)>;
    void SetChooser(Chooser chooser) { _chooser = std::move(chooser); }
    // Started at home, the book to play instead of the first available one.
    void SetBook(const BookInformation* book) { _book = book; }
    // Why the run ended as stuck; empty while it is not.
    const std::string& StuckAt() const { return _stuckAt; }
    bool Finished() const { return _done; }
    // Each time the story waits for a tap, it is held still for `seconds` of game time, then
    // `held` is called and the tap follows.
    void SetPhraseHold(double seconds, std::function<void()> held) {
        _holdSeconds = seconds;
        _held = std::move(held);
    }

    // Where taps land: high on the stage, clear of the bubbles and every button.
    static platform::Vec2 TapPoint();
    // Whether a tap now would advance `teller`'s story: it is active, free for a tap, not
    // paused, shows no choices, and no fade covers the screen.
    static bool StoryTakesTap(const StoryTeller& teller);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    bool Choose(UnitViewHandler& viewer);
    bool ConfirmOutfit();
    static bool OutfitConfirmationShown();
    bool CloseShop();
    bool HandleHome();
    bool OpenFirstBook();
    // Presses the placeholder ad's close once it is offered: a window's ads wait for it.
    void PressAdClose();
    // From home, before the first book: the wardrobe, the shop and the settings, each opened
    // and closed once; true when it acted or saw a screen come or go.
    bool StepTour();
    bool VisitStep(int step, const char* screen, bool open, platform::Button* opener, platform::Button* corner);
    void Report(const char* screen, const char* what);
    bool DismissTutorial();
    void CheckFinished();
    void CheckStuck();
    void Finish(bool reachedHome);
    void Stuck(std::string why);
    // Options come from a chooser or a list: the run follows them or ends stuck, never picks another.
    bool GivenPath() const { return _chooser || !_choices.empty(); }

    std::function<void(bool)> _finished;
    platform::Ref<StoryTranscript> _transcript;
    platform::Ref<StoryTeller> _teller;
    platform::Ref<UnitViewHandler> _viewer;
    Policy _policy = Policy::First;
    std::vector<int> _choices;
    size_t _choicesMade = 0;  // choices met so far
    Chooser _chooser;
    const BookInformation* _book = nullptr;
    std::string _stuckAt;
    bool _awaitingOutfit = false;  // the chooser's outfit is tried on; its confirmation comes next
    bool _sawStory = false;
    bool _startedAtHome = false;
    bool _startChecked = false;
    bool _freeOnly = false;        // the current choice could not be paid: take a free one
    bool _reportedFinish = false;  // the reward on offer was written to the transcript
    bool _doubleAsked = false;
    double _doubleAskedAt = 0;
    int _playedChapter = -1;
    const StoryUnit* _choiceUnit = nullptr;
    bool _pressed = false;  // a press is down and goes up next frame
    bool _done = false;
    int _tourStep = 0;  // the tour is over at TourSteps
    static constexpr int TourSteps = 9;
    double _lastProgress = 0;  // game time of the last tap or pick
    double _holdSeconds = 0;
    std::function<void()> _held;
    double _holdStarted = -1;  // game time the current wait began to be held; -1 when none is
};
