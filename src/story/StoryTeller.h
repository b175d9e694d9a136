#pragma once
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/Wiring.h"
#include "books/IPausableStory.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class EventSystem;
}
class SkinChangerUnit;
class StoryPart;
class StoryUnit;
class UnitReader;
class UnitViewHandler;
class PhraseViewer;

// Plays one story part unit by unit and turns taps into progress: one tap, one phrase, and only
// once the previous phrase is on screen, no choices are shown, the story is not paused and the
// press is not over an interface control.
//
// Wiring (scene builder): SetReader and SetViewer before the node is enabled; the part toggler
// listens to the three events below and calls InitializeStory. The scene flow finds it on a
// root node of the chapter (as an IPausableStory) to pause it under the wardrobe.
class StoryTeller : public platform::Component, public IPausableStory, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void SetReader(UnitReader* reader);
    void SetViewer(UnitViewHandler* viewer);
    void SetPhraseViewer(PhraseViewer* phrases);

    // The current part has ended.
    platform::Event<> NewPartNeeded;
    // A choice with this choice index was made.
    platform::Event<int> NewVariantPartNeeded;
    // The chapter has started (first frame).
    platform::Event<> StoryLoading;

    // Plays `part` from its first unit.
    void InitializeStory(const StoryPart& part);
    // Takes `part` up at unit `unitIndex` without reading: taps wait for the view handler to
    // show the phrase the story resumes at.
    void ResumeStory(const StoryPart& part, int unitIndex);
    UnitReader* Reader() const { return _reader.get(); }
    UnitViewHandler* Viewer() const { return _viewer.get(); }
    // Taps are ignored until Unpause (the wardrobe is open).
    void Pause() override;
    // Taps count again, and the heroine is redressed from her saved outfit.
    void Unpause() override;

    void OnUnitPhrasesEnded();
    void OnStandartUnitCompleted();
    void OnVariantUnitCompleted(int index);
    void OnSkinChangerUnitCompleted(const SkinChangerUnit& unit, int index);
    void OnUnitViewed();

    // Reads on (or completes a phrase still appearing); false when the story is not waiting
    // for a tap. What auto reading calls.
    bool TryAdvance();
    // A tap on the stage, not over a control: as TryAdvance, but a tap made while the stage
    // changes between phrases is kept for when it waits, if the tap cue is on.
    bool OnStageTap();
    // While taken over, another component reads the stage's taps and keys (to tell a tap from
    // a swipe, or to let a tap stop auto reading) and calls OnStageTap; this one reads none.
    void SetTapsTakenOver(bool takenOver) { _tapsTakenOver = takenOver; }
    bool TapsTakenOver() const { return _tapsTakenOver; }

    const StoryUnit* ActualUnit() const { return _actualUnit; }
    int UnitIndex() const { return _unitIndex; }
    bool ClickAvailable() const { return _clickAvailable; }
    bool Paused() const { return _paused; }
    bool VariantsShowed() const { return _variantsShowed; }
    // A tap made while the stage changed between phrases waits to be acted on.
    bool HasKeptTap() const { return _keptTap; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void InitializeActualUnit();
    void ReadUnit();
    void Subscribe();
    // A tap the story takes: it completes a phrase still appearing, or reads on.
    void OnStoryTap();
    static bool ScreenCoveredByFade();

    // The part's own list (content outlives the scene).
    const std::vector<const StoryUnit*>* _story = nullptr;
    // The part being played is a choice part.
    bool _storyVariable = false;
    platform::Ref<UnitReader> _reader;
    platform::Ref<UnitViewHandler> _viewer;
    Handed<PhraseViewer> _phrases;
    int _unitIndex = -1;
    const StoryUnit* _actualUnit = nullptr;
    bool _variantsShowed = false;
    bool _clickAvailable = true;
    bool _paused = false;
    bool _tapsTakenOver = false;
    bool _keptTap = false;
    platform::EventSystem* _currentEventSystem = nullptr;

    std::vector<platform::ScopedConnection> _connections;
};
