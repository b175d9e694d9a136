#include "story/StoryTeller.h"

#include "customization/SkinInitializer.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Input.h"
#include "platform/ui/EventSystem.h"
#include "stage/CharacterViewer.h"
#include "stage/Fader.h"
#include "story/PhraseViewer.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "story/ReadingComforts.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "content/VariantUnit.h"

void StoryTeller::SetPhraseViewer(PhraseViewer* phrases) { _phrases.Set(phrases); }

void StoryTeller::SetReader(UnitReader* reader) {
    _reader = reader;
    if (isActiveAndEnabled()) Subscribe();
}

void StoryTeller::SetViewer(UnitViewHandler* viewer) {
    _viewer = viewer;
    if (isActiveAndEnabled()) Subscribe();
}

void StoryTeller::OnEnable() {
    if (!_reader) platform::Log::Error("StoryTeller on \"" + node().name() + "\" has no UnitReader: the story cannot be read");
    if (!_viewer) platform::Log::Error("StoryTeller on \"" + node().name() + "\" has no UnitViewHandler: phrases never finish");
    Subscribe();
    _currentEventSystem = &platform::EventSystem::current();
}

void StoryTeller::OnDisable() { _connections.clear(); }

void StoryTeller::Subscribe() {
    _connections.clear();
    if (UnitReader* reader = _reader.get())
        _connections.push_back(reader->UnitPhrasesEnded.Connect(this, &StoryTeller::OnUnitPhrasesEnded));
    if (UnitViewHandler* viewer = _viewer.get()) {
        _connections.push_back(viewer->StandartUnitCompleted.Connect(this, &StoryTeller::OnStandartUnitCompleted));
        _connections.push_back(viewer->VariantUnitCompleted.Connect(this, &StoryTeller::OnVariantUnitCompleted));
        _connections.push_back(viewer->SkinChangerUnitCompleted.Connect(this, &StoryTeller::OnSkinChangerUnitCompleted));
        _connections.push_back(viewer->UnitViewed.Connect(this, &StoryTeller::OnUnitViewed));
    }
}

void StoryTeller::Start() { StoryLoading.Raise(); }

void StoryTeller::Update() {
    if (_variantsShowed || _paused) _keptTap = false;
    if (_keptTap && _clickAvailable && !ScreenCoveredByFade()) {
        // The kept tap stands for any made in this frame too: one tap, one step.
        _keptTap = false;
        OnStoryTap();
        return;
    }
    if (_tapsTakenOver) return;
    // Space and Enter read on like a tap on the stage.
    const bool key =
        platform::Input::GetKeyDown(platform::Key::Space) || platform::Input::GetKeyDown(platform::Key::Enter);
    if ((!key && !platform::Input::GetMouseButtonDown(0)) || _variantsShowed || _paused) return;
    const int fingerId = platform::Input::GetTouch(0).fingerId;
    if (!key && _currentEventSystem && _currentEventSystem->IsPointerOverUI(fingerId)) return;
    OnStageTap();
}

bool StoryTeller::OnStageTap() {
    if (_variantsShowed || _paused) return false;
    if (!_clickAvailable) {
        // While the stage changes between phrases it looks like it waits; a tap then is kept
        // (one at most) for when it does.
        const PhraseViewer* phrases = _phrases.get();
        if (ReadingComforts::Current().tapCue && !(phrases && phrases->ShowsPhrase())) _keptTap = true;
        return false;
    }
    OnStoryTap();
    return true;
}

bool StoryTeller::TryAdvance() {
    if (_variantsShowed || !_clickAvailable || _paused) return false;
    OnStoryTap();
    return true;
}

void StoryTeller::OnStoryTap() {
    // A phrase still appearing is completed by the tap; the next one reads on.
    if (PhraseViewer* phrases = _phrases.get(); phrases && phrases->CompleteTyping()) return;
    _clickAvailable = false;
    ReadUnit();
}

bool StoryTeller::ScreenCoveredByFade() {
    const Fader* fader = Fader::Instance();
    return fader && fader->CatchesInput();
}

void StoryTeller::ReadUnit() {
    if (!_actualUnit) return;
    UnitReader* reader = _reader.get();
    if (!reader) return;
    // Only a choice unit that opens a choice part offers choices; anywhere else it is read as
    // phrases (no alternatives were set out for a pick to lead to).
    if (_storyVariable && _unitIndex == 0 && dynamic_cast<const VariantUnit*>(_actualUnit)) {
        reader->PrepareVariants(*_actualUnit);
        _variantsShowed = true;
    } else {
        StartCoroutine(reader->ReadUnit(*_actualUnit));
    }
}

void StoryTeller::InitializeActualUnit() {
    ++_unitIndex;
    const bool inList = _story && _unitIndex >= 0 && _unitIndex < static_cast<int>(_story->size());
    _actualUnit = inList ? (*_story)[static_cast<size_t>(_unitIndex)] : nullptr;
    if (!inList)
        platform::Log::Error("StoryTeller: the part ended after unit " + std::to_string(_unitIndex) +
                             " without a unit marked last in its part; the story stops here");
    else if (!_actualUnit)
        platform::Log::Error("StoryTeller: unit " + std::to_string(_unitIndex) +
                             " of the part is missing; the story stops here");
}

void StoryTeller::InitializeStory(const StoryPart& part) {
    _story = &part.GetUnits();
    _storyVariable = part.Variable();
    _unitIndex = -1;
    InitializeActualUnit();
    ReadUnit();
    _clickAvailable = false;
}

void StoryTeller::ResumeStory(const StoryPart& part, int unitIndex) {
    _story = &part.GetUnits();
    _storyVariable = part.Variable();
    _unitIndex = unitIndex - 1;
    InitializeActualUnit();
    _variantsShowed = false;
    _clickAvailable = false;
}

void StoryTeller::OnUnitViewed() { _clickAvailable = true; }

void StoryTeller::OnUnitPhrasesEnded() {
    if (UnitViewHandler* viewer = _viewer.get()) StartCoroutine(viewer->ShowFinishActions());
}

void StoryTeller::OnStandartUnitCompleted() {
    if (_actualUnit && _actualUnit->LastUnitInPart()) {
        NewPartNeeded.Raise();
        return;
    }
    InitializeActualUnit();
    // Read directly: a choice unit here is read like a plain one.
    if (_actualUnit)
        if (UnitReader* reader = _reader.get()) StartCoroutine(reader->ReadUnit(*_actualUnit));
}

void StoryTeller::OnVariantUnitCompleted(int index) {
    // Cleared before the raise: a choice leading straight into another choice sets it again.
    _variantsShowed = false;
    NewVariantPartNeeded.Raise(index);
}

void StoryTeller::OnSkinChangerUnitCompleted(const SkinChangerUnit&, int index) {
    _variantsShowed = false;
    NewVariantPartNeeded.Raise(index);
}

// A presentation still running when the story pauses ends with UnitViewed, which makes taps
// count again; the pause itself must hold until Unpause.
void StoryTeller::Pause() {
    _clickAvailable = false;
    _keptTap = false;
    _paused = true;
}

void StoryTeller::Unpause() {
    _paused = false;
    _clickAvailable = true;
    UnitViewHandler* viewer = _viewer.get();
    if (CharacterViewer* characters = viewer ? viewer->GetCharacterViewer() : nullptr)
        characters->ReloadVelmora();
    else
        platform::Log::Warning("StoryTeller: no character viewer to redress the heroine");
}

void StoryTeller::CheckWiring(WiringReport& report) const {
    report.Need(*this, _reader.Exists(), "UnitReader");
    report.Need(*this, _viewer.Exists(), "UnitViewHandler");
    report.Need(*this, _phrases.IsHanded(), "phrase viewer");
}
