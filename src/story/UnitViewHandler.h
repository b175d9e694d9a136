#pragma once
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/Wiring.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "story/StageRebuild.h"

class BackgroundSpineEffect;
class BackgroundViewer;
class CharacterViewer;
class EmotionViewer;
class SkinChangerButton;
class SkinChangerUnit;
class SkinToggler;
class SpineEffectViewer;
class StoryUnit;
class UnitReader;
class PhraseViewer;
class VariantButton;

// Stages what the unit reader reads. A unit's first phrase runs its start actions (background,
// outfit, effect, fade from black, pan, entrance) before the bubble; later phrases swap the
// bubble after a short pause; the finish actions (closing sound, bubble off, exit, fade to
// black) end the unit. A choice unit gets one button per choice instead of a bubble.
//
// Wiring (scene builder): the setters below, before the node is enabled; the phrase viewer,
// choice viewer, fader, players, progress saver and analytics are found as singletons. Any
// missing viewer is logged when the handler is enabled and its steps are skipped.
class UnitViewHandler : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void SetCharacterViewer(CharacterViewer* viewer);
    void SetBackgroundViewer(BackgroundViewer* viewer);
    void SetEmotionViewer(EmotionViewer* viewer);
    void SetReader(UnitReader* reader);
    void SetPhraseViewer(PhraseViewer* phrases);
    void SetSpineEffectViewer(SpineEffectViewer* viewer);
    void SetSkinToggler(SkinToggler* toggler);

    CharacterViewer* GetCharacterViewer() const { return _characterViewer.get(); }
    SkinToggler* GetSkinToggler() const { return _skinToggler.get(); }

    // A phrase is fully on screen.
    platform::Event<> UnitViewed;
    // The same moment, with the unit and the index of the phrase shown (raised just before).
    platform::Event<const StoryUnit&, int> PhraseShown;
    // A phrase already seen is shown again where a chapter resumes, instead of being read.
    platform::Event<const std::string&, const StoryUnit&, int> UnitResumed;
    // The finish actions of a plain unit are done.
    platform::Event<> StandartUnitCompleted;
    // The finish actions of a choice unit are done; the int is the choice index.
    platform::Event<int> VariantUnitCompleted;
    // The finish actions of an outfit choice unit are done.
    platform::Event<const SkinChangerUnit&, int> SkinChangerUnitCompleted;
    // An outfit choice unit prepares a choice.
    platform::Event<const SkinChangerUnit&> SkinChangerDetected;
    // An outfit button was created (before the handler subscribes to its choice).
    platform::Event<SkinChangerButton*> SkinChangerButtonSpawned;
    // An outfit choice with an analytics key was prepared.
    platform::Event<const std::string&> FirebaseKeyForSkinFound;

    // Handler of the reader's UnitReaded.
    void OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index);
    // Handler of the reader's VariantPrepared: builds the button of one choice.
    void OnVariantPrepared(const std::string& phrase, int index, const StoryUnit& unit);
    // Handler of every choice button's VariantChosen.
    void OnVariantChosen(int index, VariantButton* button);
    void ClearButtons();

    platform::Routine ShowUnit(std::string phrase, int index);
    platform::Routine ShowStartActions(std::string phrase, int index);
    // Also started by the story teller on itself, so it checks this handler after each wait.
    platform::Routine ShowFinishActions();
    platform::Routine VariantUnitStartActions();

    void TryPlaySound();
    void PlayMusic();
    // Redresses the heroine in her saved outfit (for scene controls).
    void ReloadVelmora();

    // Fast-forward, for a chapter resumed at a phrase already seen: the stage is put as the
    // presentation leaves it, at once, without waits, sounds, music, fades or analytics.
    StageEntry CurrentStage() const;
    void RestoreStage(const StageEntry& entry, const BackgroundSpineEffect* effect);
    // The start actions of `unit` as its phrase `phrase` shows, then its finish actions when
    // `finished`. The outfit is left alone: it is restored with the saved outfit.
    void FastForwardUnit(const StoryUnit& unit, int phrase, bool finished);
    // Puts the phrase on screen as it was shown, then reports it viewed.
    void ShowResumedPhrase(const std::string& phrase, const StoryUnit& unit, int index);

    const StoryUnit* CurrentUnit() const { return _currentUnit; }
    int ChosenVariant() const { return _chosenVariant; }
    const std::vector<platform::Ref<VariantButton>>& Buttons() const { return _buttonsPool; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PhraseViewer* Phrases() const;
    void Subscribe();
    // The background move of both kinds of start actions; returns the seconds to wait after it.
    float StartBackground(const StoryUnit& unit);
    void ReportMissingWiring() const;

    platform::Ref<CharacterViewer> _characterViewer;
    platform::Ref<BackgroundViewer> _backgroundViewer;
    platform::Ref<EmotionViewer> _emotionViewer;
    platform::Ref<UnitReader> _reader;
    Handed<PhraseViewer> _phrases;
    platform::Ref<SpineEffectViewer> _spineEffectViewer;
    platform::Ref<SkinToggler> _skinToggler;
    float _characterMoveDelay = ConstantKeys::GlobalKeys::CharacterMovingDuration;
    float _backgroundMoveDelay = ConstantKeys::GlobalKeys::BackgroundMoveDuration;
    float _fadingDelay = ConstantKeys::GlobalKeys::FadingDuration;
    float _preMessageDelay = ConstantKeys::GlobalKeys::PreMessageDelay;
    const StoryUnit* _currentUnit = nullptr;
    // Selects and slides in the unit's character when it enters on start; true when the
    // presentation must then wait for the slide.
    bool EnterCharacter(const StoryUnit& unit);
    int _chosenVariant = 0;
    bool _shownAsChoices = false;  // the current unit came as a set of choices, not as phrases
    std::vector<platform::Ref<VariantButton>> _buttonsPool;

    std::vector<platform::ScopedConnection> _readerConnections;
    std::vector<platform::ScopedConnection> _buttonConnections;
};
