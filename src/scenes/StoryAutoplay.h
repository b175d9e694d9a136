#pragma once
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "scenes/StoryTranscript.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"

// Plays a chapter by itself: started at home it opens the first available book's current
// chapter; it taps the stage whenever the story would take a tap, takes the
// first choice whenever choices are on screen, and dismisses the wardrobe tutorial. Once the
// chapter has ended and home shows the finished-chapter popup it reports the end (and writes
// it to the transcript, if any). A story that takes no tap and offers nothing to choose for
// StuckSeconds of game time is reported as stuck instead of being waited on for ever.
// It lives in the persistent scene.
// Wiring: SetFinished (and SetTranscript) before the node wakes.
class StoryAutoplay : public platform::Component {
public:
    static constexpr double StuckSeconds = 60;

    // Called once: true when the chapter came home, false when the story got stuck.
    void SetFinished(std::function<void(bool)> finished) { _finished = std::move(finished); }
    void SetTranscript(StoryTranscript* transcript) { _transcript = transcript; }
    bool Finished() const { return _done; }

    // Where taps land: high on the stage, clear of the bubbles and every button.
    static platform::Vec2 TapPoint();
    // Whether a tap now would advance `teller`'s story: it is active, free for a tap, not
    // paused, shows no choices, and no fade covers the screen.
    static bool StoryTakesTap(const StoryTeller& teller);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    bool ChooseFirst(UnitViewHandler& viewer);
    bool OpenFirstBook();
    bool DismissTutorial();
    void CheckFinished();
    void CheckStuck();
    void Finish(bool reachedHome);

    std::function<void(bool)> _finished;
    platform::Ref<StoryTranscript> _transcript;
    platform::Ref<StoryTeller> _teller;
    platform::Ref<UnitViewHandler> _viewer;
    bool _sawStory = false;
    bool _pressed = false;  // a press is down and goes up next frame
    bool _done = false;
    double _lastProgress = 0;  // game time of the last tap or pick
};
