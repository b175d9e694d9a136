/*
 * Turns the reader's events into steps on the stage: background, effect, fade, character, emotion,
 * bubble and choice buttons. A plain phrase goes from OnUnitReaded to the ShowUnit coroutine,
 * while each choice goes through OnVariantPrepared, which adds its button. Both paths set
 * _currentUnit and _shownAsChoices, which ShowFinishActions later uses to pick the completion
 * event. RestoreStage, FastForwardUnit and ShowResumedPhrase bring the stage to a given point
 * without the waits.
 */
#include "story/UnitViewHandler.h"

#include "ads/Analytics.h"
#include "books/ProgressSaver.h"
#include "customization/SkinInitializer.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"
#include "platform/store/LocalizationTable.h"
#include "stage/BackgroundViewer.h"
#include "content/BackgroundMovementData.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"
#include "stage/EmotionViewer.h"
#include "stage/Fader.h"
#include "stage/MusicPlayer.h"
#include "stage/SkinToggler.h"
#include "stage/SoundPlayer.h"
#include "stage/SpineEffectViewer.h"
#include "story/PhraseViewer.h"
#include "story/AdButton.h"
#include "story/PaidChoices.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"
#include "content/SkinChangerUnit.h"
#include "content/StoryUnit.h"
#include "story/UnitReader.h"
#include "story/VariantButton.h"
#include "content/VariantUnit.h"
#include "story/VariantViewer.h"

namespace {

// Inner spaces stay: " a b \n" becomes "a b". Text of nothing but white space becomes empty, so a
// blank key counts as no key.
std::string Trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

void UnitViewHandler::SetPhraseViewer(PhraseViewer* phrases) { _phrases.Set(phrases); }

PhraseViewer* UnitViewHandler::Phrases() const { return _phrases.get(); }

void UnitViewHandler::SetCharacterViewer(CharacterViewer* viewer) { _characterViewer = viewer; }
void UnitViewHandler::SetBackgroundViewer(BackgroundViewer* viewer) { _backgroundViewer = viewer; }
void UnitViewHandler::SetEmotionViewer(EmotionViewer* viewer) { _emotionViewer = viewer; }
void UnitViewHandler::SetSpineEffectViewer(SpineEffectViewer* viewer) { _spineEffectViewer = viewer; }
void UnitViewHandler::SetSkinToggler(SkinToggler* toggler) { _skinToggler = toggler; }

void UnitViewHandler::SetReader(UnitReader* reader) {
    _reader = reader;
    // While the component is disabled only the reference is stored; OnEnable makes the connections
    // later.
    if (isActiveAndEnabled()) Subscribe();
}

void UnitViewHandler::OnEnable() {
    ReportMissingWiring();
    Subscribe();
}

void UnitViewHandler::OnDisable() { _readerConnections.clear(); }

void UnitViewHandler::Subscribe() {
    // Subscribe runs from both SetReader and OnEnable, so the old connections are dropped first;
    // otherwise one phrase could be handled twice or still come from a former reader.
    _readerConnections.clear();
    UnitReader* reader = _reader.get();
    if (!reader) return;
    _readerConnections.push_back(reader->UnitReaded.Connect(this, &UnitViewHandler::OnUnitReaded));
    _readerConnections.push_back(reader->VariantPrepared.Connect(this, &UnitViewHandler::OnVariantPrepared));
}

// Only warns. The steps that use these parts test each reference themselves and go on without it.
void UnitViewHandler::ReportMissingWiring() const {
    auto check = [this](bool wired, const char* field) {
        if (!wired)
            platform::Log::Warning(std::string("UnitViewHandler on \"") + node().name() + "\": " + field +
                                   " is not wired; its steps are skipped");
    };
    check(static_cast<bool>(_characterViewer), "_characterViewer");
    check(static_cast<bool>(_backgroundViewer), "_backgroundViewer");
    check(static_cast<bool>(_emotionViewer), "_emotionViewer");
    check(static_cast<bool>(_reader), "_reader");
    check(static_cast<bool>(_spineEffectViewer), "_spineEffectViewer");
    check(static_cast<bool>(_skinToggler), "_skinToggler");
}

// Returns whether the unit brings its character in, even when no viewer is wired, so callers wait
// _characterMoveDelay in both cases and the timing stays the same.
bool UnitViewHandler::EnterCharacter(const StoryUnit& unit) {
    if (!unit.ShowCharacterOnStart()) return false;
    if (CharacterViewer* characters = _characterViewer.get()) {
        characters->InitCharacter(unit.Character());
        characters->MoveCharacter(true);
    }
    return true;
}

// ---------------------------------------------------------------- plain units

void UnitViewHandler::OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index) {
    // Set before the calls below, since ShowUnit, TryPlaySound and PlayMusic take the unit from
    // this field. Only a pointer is kept, so the unit must outlive its presentation.
    _currentUnit = &unit;
    _shownAsChoices = false;
    StartCoroutine(ShowUnit(phrase, index));
    // A unit's sound plays either here or in ShowFinishActions, depending on PlaySoundOnFinish.
    if (!unit.PlaySoundOnFinish()) TryPlaySound();
    if (!unit.Music.empty()) PlayMusic();
}

void UnitViewHandler::TryPlaySound() {
    if (!_currentUnit || _currentUnit->SoundEffect.empty()) return;
    if (SoundPlayer* player = Singleton<SoundPlayer>::Instance()) player->Play(_currentUnit->SoundEffect);
}

void UnitViewHandler::PlayMusic() {
    if (!_currentUnit) return;
    const std::string music = _currentUnit->Music;
    if (MusicPlayer* player = Singleton<MusicPlayer>::Instance()) player->Play(music, true, 0);
    // The track name is saved even when there is no music player to play it.
    if (ProgressSaver* saver = Singleton<ProgressSaver>::Instance()) saver->SaveMusic(music);
}

void UnitViewHandler::ReloadVelmora() {
    if (CharacterViewer* viewer = _characterViewer.get())
        viewer->ReloadVelmora();
    else
        platform::Log::Warning("UnitViewHandler: no character viewer to redress the heroine");
}

platform::Routine UnitViewHandler::ShowUnit(std::string phrase, int index) {
    // The unit this phrase belongs to, whatever is read while this one waits.
    const StoryUnit* unit = _currentUnit;
    if (!unit) co_return;
    // Phrase 0 opens the unit, so it goes through the start actions with their own waits; later
    // phrases wait only _preMessageDelay and change the emotion and the bubble.
    if (index == 0) {
        // Started as its own coroutine and not awaited, so the analytics key below is sent without
        // waiting for the stage to settle.
        StartCoroutine(ShowStartActions(phrase, 0));
        // Only the first key of a plain unit is ever sent.
        const std::string& key = unit->GetFirebaseKey(0);
        if (!key.empty()) Analytics::FireEvent(key);
        co_return;
    }
    co_await platform::WaitForSeconds(_preMessageDelay);
    if (unit->HasEmotions())
        if (EmotionViewer* emotions = _emotionViewer.get()) emotions->ShowEmotion(unit->GetEmotion(index));
    if (PhraseViewer* viewer = Phrases()) {
        // The previous phrase's bubble is taken down before the next is shown, as the type can
        // differ from phrase to phrase.
        viewer->HideBubble();
        viewer->ViewStandartUnit(unit->GetType(index), phrase, unit->Character());
    }
    // Raised even without a phrase viewer, so listeners that move the story on are not left
    // waiting.
    PhraseShown.Raise(*unit, index);
    UnitViewed.Raise();
}

// Starts the unit's background movement, if it has one, and returns the seconds to wait before the
// character enters: _fadingDelay without movement data, 0 for a fixed placement,
// _backgroundMoveDelay for a real move.
float UnitViewHandler::StartBackground(const StoryUnit& unit) {
    const BackgroundMovementData* move = unit.BackgroundMoveData();
    if (!move) return _fadingDelay;
    if (BackgroundViewer* background = _backgroundViewer.get()) background->MoveBackground(*move);
    return move->Fixed() ? 0.0f : _backgroundMoveDelay;
}

platform::Routine UnitViewHandler::ShowStartActions(std::string phrase, int index) {
    // Held locally because _currentUnit may point to another unit by the time the waits below are
    // over.
    const StoryUnit* unit = _currentUnit;
    if (!unit) co_return;
    // The background is set before StartBackground moves it, so the movement applies to this
    // unit's picture.
    if (BackgroundViewer* background = _backgroundViewer.get()) background->SetBackground(unit->UnitBackground);
    if (unit->Skin())
        if (SkinToggler* toggler = _skinToggler.get()) toggler->SetSkin(unit->Skin());
    if (unit->BackgroundSpineEffect())
        if (SpineEffectViewer* effects = _spineEffectViewer.get()) effects->ShowEffect(*unit->BackgroundSpineEffect());
    // The fade is not awaited. For a unit without movement data, StartBackground returns the same
    // _fadingDelay, so the character enters only after that time.
    if (unit->FadeOut())
        if (Fader* fader = Fader::Instance()) fader->FadeOut(_fadingDelay);

    // A fixed placement does not wait at all: its phrase shows in the frame of the read.
    const float backgroundWait = StartBackground(*unit);
    if (backgroundWait > 0) co_await platform::WaitForSeconds(backgroundWait);

    // The character's entry is waited for before the emotion and the phrase appear.
    if (EnterCharacter(*unit)) co_await platform::WaitForSeconds(_characterMoveDelay);
    if (unit->HasEmotions())
        if (EmotionViewer* emotions = _emotionViewer.get()) emotions->ShowEmotion(unit->GetEmotion(index));
    // A unit can set the stage without saying anything: an empty phrase shows no bubble, yet both
    // events below are still raised.
    if (!phrase.empty())
        if (PhraseViewer* viewer = Phrases()) viewer->ViewStandartUnit(unit->GetType(index), phrase, unit->Character());
    PhraseShown.Raise(*unit, index);
    UnitViewed.Raise();
}

platform::Routine UnitViewHandler::ShowFinishActions() {
    // The object may be destroyed during a wait, so self is tested after each co_await, before
    // members are touched again.
    platform::Ref<UnitViewHandler> self(this);
    if (!_currentUnit) {
        platform::Log::Error("UnitViewHandler: finish actions without a unit");
        co_return;
    }
    // The counterpart of the check made when the unit was presented: a sound put off until the
    // finish plays now.
    if (_currentUnit->PlaySoundOnFinish()) TryPlaySound();
    if (PhraseViewer* viewer = Phrases()) viewer->HideBubble();
    // The character leaves and the emotion is reset together, and one delay covers both.
    if (_currentUnit->HideCharacterOnFinish()) {
        if (CharacterViewer* characters = _characterViewer.get()) characters->MoveCharacter(false);
        if (EmotionViewer* emotions = _emotionViewer.get()) emotions->ResetEmotion();
        co_await platform::WaitForSeconds(_characterMoveDelay);
        if (!self) co_return;
    }
    if (_currentUnit->FadeIn()) {
        if (Fader* fader = Fader::Instance()) {
            platform::TweenHandle fade = fader->FadeIn(_fadingDelay);
            // Unlike the fade at the start of a unit, this one is awaited, so the completion event
            // comes after it.
            co_await fade;
            if (!self) co_return;
        }
    }
    // Even a unit with no exit and no fade completes at least a frame later, so completion
    // listeners do not run inside the call that started the finish.
    co_await platform::NextFrame();
    if (!self) co_return;

    // A choice unit read phrase by phrase (not opening its part) ends like any plain unit.
    const auto* skinChanger = _shownAsChoices ? dynamic_cast<const SkinChangerUnit*>(_currentUnit) : nullptr;
    // Just one of the three events is raised. The skin changer is tested first, so a unit matching
    // both types reports as a skin changer; a unit shown as choices that matches neither ends as a
    // plain one.
    if (skinChanger)
        SkinChangerUnitCompleted.Raise(*skinChanger, _chosenVariant);
    else if (_shownAsChoices && dynamic_cast<const VariantUnit*>(_currentUnit))
        VariantUnitCompleted.Raise(_chosenVariant);
    else
        StandartUnitCompleted.Raise();
}

// ---------------------------------------------------------------- fast-forward

StageEntry UnitViewHandler::CurrentStage() const {
    // Fields with no source keep their defaults. The background comes from the current unit rather
    // than from the viewer, so it is left out until a unit has been set.
    StageEntry entry;
    if (CharacterViewer* characters = _characterViewer.get())
        if (CharacterMover* current = characters->CurrentCharacter()) {
            entry.character = current->node().name();
            entry.onStage = current->IsOnStage();
        }
    if (EmotionViewer* emotions = _emotionViewer.get()) entry.emotion = emotions->PreviousEmotion();
    if (_currentUnit) entry.background = _currentUnit->UnitBackground;
    if (SpineEffectViewer* effects = _spineEffectViewer.get())
        if (platform::Node* shown = effects->ShownEffect()) entry.effect = shown->name();
    return entry;
}

void UnitViewHandler::RestoreStage(const StageEntry& entry, const BackgroundSpineEffect* effect) {
    // An entry without a background leaves the present one as it is, and so does a null effect
    // with the effect on stage.
    if (!entry.background.empty())
        if (BackgroundViewer* background = _backgroundViewer.get()) background->SetBackground(entry.background);
    if (effect)
        if (SpineEffectViewer* effects = _spineEffectViewer.get()) effects->ShowEffect(*effect);
    ConstantKeys::Characters character{};
    CharacterViewer* characters = _characterViewer.get();
    // A name that does not parse ends the restore here. The emotion is skipped too, since it is
    // restored only along with its character.
    if (!characters || !ConstantKeys::TryParse(entry.character, character)) return;
    characters->InitCharacter(character);
    CharacterMover* current = characters->CurrentCharacter();
    // InitCharacter may leave a different character current, or none; without this test the saved
    // position and emotion would go to the wrong one.
    if (!current || current->node().name() != entry.character) return;
    // PlaceAt takes the place of the MoveCharacter call used in normal play, and no delay follows
    // it.
    current->PlaceAt(entry.onStage);
    ConstantKeys::Emotions emotion{};
    if (ConstantKeys::TryParse(entry.emotion, emotion))
        if (EmotionViewer* emotions = _emotionViewer.get()) emotions->ShowEmotion(emotion);
}

void UnitViewHandler::FastForwardUnit(const StoryUnit& unit, int phrase, bool finished) {
    // Applies what the unit would have left on stage by the given phrase, with no waits, bubble,
    // sound, music or events. Call it for units in story order, as each builds on the stage left
    // by the one before.
    _currentUnit = &unit;
    _shownAsChoices = false;
    BackgroundViewer* background = _backgroundViewer.get();
    if (background) background->SetBackground(unit.UnitBackground);
    if (unit.BackgroundSpineEffect())
        if (SpineEffectViewer* effects = _spineEffectViewer.get()) effects->ShowEffect(*unit.BackgroundSpineEffect());
    // PlaceBackground is used here where normal play calls MoveBackground, again after the unit's
    // own picture has been set.
    if (const BackgroundMovementData* move = unit.BackgroundMoveData())
        if (background) background->PlaceBackground(*move);
    CharacterViewer* characters = _characterViewer.get();
    if (unit.ShowCharacterOnStart() && characters) {
        characters->InitCharacter(unit.Character());
        if (CharacterMover* current = characters->CurrentCharacter()) current->PlaceAt(true);
    }
    EmotionViewer* emotions = _emotionViewer.get();
    if (unit.HasEmotions() && emotions) emotions->ShowEmotion(unit.GetEmotion(phrase));
    // The exit is applied only when the unit was finished and hides its character. With phrase = 2
    // and finished = false, the character stays on stage with the emotion of phrase 2.
    if (!finished || !unit.HideCharacterOnFinish()) return;
    if (characters)
        if (CharacterMover* current = characters->CurrentCharacter()) current->PlaceAt(false);
    if (emotions) emotions->ResetEmotion();
}

void UnitViewHandler::ShowResumedPhrase(const std::string& phrase, const StoryUnit& unit, int index) {
    _currentUnit = &unit;
    _shownAsChoices = false;
    // Shows the phrase at once, without the start actions, sound or music of a fresh read; the
    // stage is expected to be in place already.
    if (PhraseViewer* viewer = Phrases()) {
        viewer->HideBubble();
        if (!phrase.empty()) viewer->ViewStandartUnit(unit.GetType(index), phrase, unit.Character());
    }
    // Comes before PhraseShown and UnitViewed, so listeners can learn that this is a resumed
    // phrase before they handle the usual two events.
    UnitResumed.Raise(phrase, unit, index);
    PhraseShown.Raise(unit, index);
    UnitViewed.Raise();
}

// ---------------------------------------------------------------- choices

void UnitViewHandler::OnVariantPrepared(const std::string& phrase, int index, const StoryUnit& unit) {
    _currentUnit = &unit;
    // Makes ShowFinishActions report a chosen variant; the plain, fast-forwarded and resumed paths
    // set it to false.
    _shownAsChoices = true;
    const auto* skinChanger = dynamic_cast<const SkinChangerUnit*>(&unit);
    const auto* variantUnit = dynamic_cast<const VariantUnit*>(&unit);
    if (skinChanger) SkinChangerDetected.Raise(*skinChanger);
    PhraseViewer* viewer = Phrases();
    if (viewer) viewer->HideBubble();
    if (!unit.PlaySoundOnFinish()) TryPlaySound();
    if (!unit.Music.empty()) PlayMusic();
    // Runs beside the code below: the button for this choice is added without waiting for the
    // background or the character.
    StartCoroutine(VariantUnitStartActions());
    if (viewer) viewer->ViewVariableUnit();

    // Only a VariantUnit defines button types; the choices of other units, skin changers among
    // them, are free.
    const ConstantKeys::RewardButtons type =
        variantUnit ? variantUnit->GetButtonType(index) : ConstantKeys::RewardButtons::Free;
    // Filled in by AddVariant. It stays null without a VariantViewer, and the choice is then
    // logged and left unconnected.
    VariantButton* button = nullptr;
    if (VariantViewer* buttons = Singleton<VariantViewer>::Instance())
        buttons->AddVariant(phrase, index, type, button);
    if (!button) {
        platform::Log::Error("UnitViewHandler: no button for choice " + std::to_string(index));
        return;
    }
    if (auto* outfit = dynamic_cast<SkinChangerButton*>(button)) SkinChangerButtonSpawned.Raise(outfit);
    // The connection is kept beside the button so that ClearButtons can drop both once a choice is
    // made.
    _buttonConnections.push_back(button->VariantChosen().Connect(this, &UnitViewHandler::OnVariantChosen));

    const std::string& key = unit.GetFirebaseKey(index);
    if (!key.empty()) {
        // No key is sent at this point, unlike the first key of a plain unit: it is announced
        // through an event for a skin changer, or handed to the button otherwise.
        if (skinChanger)
            FirebaseKeyForSkinFound.Raise(key);
        else
            button->AddFirebaseAnalyticsKey(key);
    }
    if (auto* purchase = dynamic_cast<PurchaseButton*>(button)) {
        purchase->SetPrice(variantUnit ? variantUnit->GetPrice(index) : 0);
        // Payment is looked up by kind and choice index, the same pair the grant below marks, so a
        // choice paid for earlier shows as bought when its button is made again.
        purchase->SetAlreadyBought(PaidChoices::IsPaid(PaidChoices::Kind::Crystals, index));
        // The index is captured by value because the button keeps the callback after this method
        // has returned.
        purchase->SetPaidGrant([index] { PaidChoices::MarkPaid(PaidChoices::Kind::Crystals, index); });
    } else if (auto* ad = dynamic_cast<AdButton*>(button)) {
        ad->SetAlreadyWatched(PaidChoices::IsPaid(PaidChoices::Kind::Advertisement, index));
        ad->SetWatchedGrant([index] { PaidChoices::MarkPaid(PaidChoices::Kind::Advertisement, index); });
    }
    // Held as a Ref, as a button may be gone before ClearButtons reaches it.
    _buttonsPool.emplace_back(button);
}

platform::Routine UnitViewHandler::VariantUnitStartActions() {
    // The choice unit's version of ShowStartActions: it sets no skin or emotion, shows no phrase
    // and raises no events, but it can show a push-up text.
    const StoryUnit* unit = _currentUnit;
    if (!unit) co_return;
    if (BackgroundViewer* background = _backgroundViewer.get()) background->SetBackground(unit->UnitBackground);
    if (unit->BackgroundSpineEffect())
        if (SpineEffectViewer* effects = _spineEffectViewer.get()) effects->ShowEffect(*unit->BackgroundSpineEffect());
    if (unit->FadeOut())
        if (Fader* fader = Fader::Instance()) fader->FadeOut(_fadingDelay);
    if (const auto* variantUnit = dynamic_cast<const VariantUnit*>(unit)) {
        const std::string key = Trimmed(variantUnit->PushUpLocalizationKey());
        // Only a key with something left after trimming is localized and shown; OnVariantChosen
        // hides the text again.
        if (!key.empty())
            if (PhraseViewer* viewer = Phrases()) viewer->ViewPushUp(platform::LocalizationTable::Localize(key));
    }
    const float backgroundWait = StartBackground(*unit);
    if (backgroundWait > 0) co_await platform::WaitForSeconds(backgroundWait);
    if (EnterCharacter(*unit)) co_await platform::WaitForSeconds(_characterMoveDelay);
}

void UnitViewHandler::OnVariantChosen(int index, VariantButton* button) {
    // Stored before the finish actions start, since their completion event carries it after
    // several waits.
    _chosenVariant = index;
    // The name is copied before ClearButtons, which destroys the node it is read from.
    const std::string name = button ? button->node().name() : std::string("none");
    ClearButtons();
    platform::Log::Info("ON VARIANT CHOSEN " + name);
    StartCoroutine(ShowFinishActions());
    if (PhraseViewer* viewer = Phrases()) viewer->HidePushUp();
}

void UnitViewHandler::ClearButtons() {
    // Connections go first, so no button can report a choice while it is being removed.
    _buttonConnections.clear();
    // Destroys the node rather than the component alone, so the whole button leaves the screen.
    for (const platform::Ref<VariantButton>& ref : _buttonsPool)
        if (VariantButton* button = ref.get()) platform::Destroy(&button->node());
    _buttonsPool.clear();
}

void UnitViewHandler::CheckWiring(WiringReport& report) const {
    report.Need(*this, static_cast<bool>(_characterViewer), "_characterViewer");
    report.Need(*this, static_cast<bool>(_backgroundViewer), "_backgroundViewer");
    report.Need(*this, static_cast<bool>(_emotionViewer), "_emotionViewer");
    report.Need(*this, static_cast<bool>(_reader), "_reader");
    report.Need(*this, static_cast<bool>(_spineEffectViewer), "_spineEffectViewer");
    report.Need(*this, static_cast<bool>(_skinToggler), "_skinToggler");
    // The phrase viewer is checked here but not in ReportMissingWiring, which covers just the six
    // references above.
    report.Need(*this, _phrases.IsHanded(), "phrase viewer");
}
