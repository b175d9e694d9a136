#pragma once
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "scenes/StoryTranscript.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"

// Plays by itself: it taps the stage whenever the story would take a tap, picks a choice by its
// policy whenever choices are on screen, and dismisses the wardrobe tutorial. A choice it cannot
// pay opens the shop; it closes the shop and takes a free choice instead. An outfit option is
// tried on and confirmed; an advertisement choice is watched.
// Started in a chapter it ends once that chapter is over and home offers its reward. Started at
// home it plays the first available book through: it opens the book panel, buys chapters with
// tickets, collects each chapter's reward (doubled by a video under the random policy) and ends
// after the book's last chapter. Each end is written to the transcript, if any. A story that
// takes no tap and offers nothing to choose for StuckSeconds of game time is reported as stuck
// instead of being waited on for ever.
// It lives in the persistent scene.
// Wiring: SetFinished (and SetTranscript) before the node wakes.
class StoryAutoplay : public platform::Component {
public:
    static constexpr double StuckSeconds = 60;

    // Called once: true when the chapter came home, false when the story got stuck.
    void SetFinished(std::function<void(bool)> finished) { _finished = std::move(finished); }
    void SetTranscript(StoryTranscript* transcript) { _transcript = transcript; }
    enum class Policy { First, Random, Cheapest };
    void SetPolicy(Policy policy) { _policy = policy; }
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
    bool CloseShop();
    bool HandleHome();
    bool OpenFirstBook();
    // From home, before the first book: the wardrobe, the shop and the settings, each opened
    // and closed once; true when it acted or saw a screen come or go.
    bool StepTour();
    void Report(const char* screen, const char* what);
    bool DismissTutorial();
    void CheckFinished();
    void CheckStuck();
    void Finish(bool reachedHome);

    std::function<void(bool)> _finished;
    platform::Ref<StoryTranscript> _transcript;
    platform::Ref<StoryTeller> _teller;
    platform::Ref<UnitViewHandler> _viewer;
    Policy _policy = Policy::First;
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
