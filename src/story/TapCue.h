#pragma once
#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Bubble;
class StoryTeller;
class PhraseViewer;

// The small cue at the lower right of the phrase bubble that shows only while the story waits
// for a tap: the phrase is whole on screen, no choice, fade, pause or kept tap is pending. It
// bobs and pulses for its first seconds on screen and then rests, so a story left waiting draws
// nothing more. Nothing shows unless the reader's tap cue is on.
//
// Wiring (scene builder): SetTeller; the cue of each bubble is the bubble's _cue node, found
// through the phrase viewer (a singleton).
class TapCue : public platform::Component {
public:
    static constexpr float PulseSeconds = 0.9f;
    // The cue moves for this long after it appears, then stays still.
    static constexpr float MovingSeconds = 3 * PulseSeconds;

    void SetTeller(StoryTeller* teller) { _teller = teller; }
    void SetPhraseViewer(PhraseViewer* phrases);
    // Whether the story waits for a tap now (the cue's rule, whether or not the comfort is on).
    bool StoryWaits() const;
    // The cue node on screen, none when hidden.
    platform::Node* Shown() const { return _shown.get(); }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Show(Bubble* bubble);
    void Hide();

    platform::Ref<StoryTeller> _teller;
    Handed<PhraseViewer> _phrases;
    platform::Ref<platform::Node> _shown;
    double _shownSince = 0;
    float _restY = 0;
};
