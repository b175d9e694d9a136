/*
 * Decides which story part plays next. OnStoryLoading picks the starting point from the saved
 * progress; after that the teller's events drive OnNewPartNeeded for the sequence and
 * OnNewVariantPartNeeded for a pick, and both go through EnterPart and Play. The cursor _index
 * points into _storyParts, a list that shrinks: once a pick is made its sibling alternatives are
 * erased, which puts the part after them next in line. With resumeAtLine on, shown phrases are
 * also kept as a ResumeLine, from which FindResume, StartResume and ShowResumed rebuild the place
 * on a later load.
 */
#include "story/StoryPartToggler.h"

#include <algorithm>

#include "books/ProgressSaver.h"
#include "story/PaidChoices.h"
#include "books/SceneManagement.h"
#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "stage/Fader.h"
#include "stage/MusicPlayer.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/StoryPart.h"
#include "story/ReadingComforts.h"
#include "story/StoryTeller.h"
#include "content/VariantUnit.h"
#include "content/SkinDataBase.h"
#include "customization/SkinInitializer.h"
#include "platform/store/PlayerPrefs.h"
#include "stage/CharacterViewer.h"
#include "stage/SkinToggler.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"

using platform::Log;
using platform::PlayerPrefs;

namespace {

std::string ActiveSceneName() {
    platform::Scene* scene = platform::Engine::Current().scenes().GetActiveScene();
    return scene ? scene->name() : std::string();
}

}  // namespace

void StoryPartToggler::SetTeller(StoryTeller* teller) {
    _teller = teller;
    if (isActiveAndEnabled()) Subscribe();
}

void StoryPartToggler::OnEnable() {
    _defaultStoryNumeration = true;
    if (!_teller) Log::Error("StoryPartToggler on \"" + node().name() + "\" has no StoryTeller");
    if (_storyParts.empty()) Log::Error("StoryPartToggler on \"" + node().name() + "\" has no story parts");
    Subscribe();
}

void StoryPartToggler::OnDisable() { _tellerConnections.clear(); }

// Starts from an empty list, so a second call replaces the connections and no event arrives twice.
// The viewer and its characters are connected as they are at this moment.
void StoryPartToggler::Subscribe() {
    _tellerConnections.clear();
    StoryTeller* teller = _teller.get();
    if (!teller) return;
    _tellerConnections.push_back(teller->NewPartNeeded.Connect(this, &StoryPartToggler::OnNewPartNeeded));
    _tellerConnections.push_back(teller->NewVariantPartNeeded.Connect(this, &StoryPartToggler::OnNewVariantPartNeeded));
    _tellerConnections.push_back(teller->StoryLoading.Connect(this, &StoryPartToggler::OnStoryLoading));
    if (UnitViewHandler* viewer = teller->Viewer()) {
        _tellerConnections.push_back(viewer->PhraseShown.Connect(this, &StoryPartToggler::OnPhraseShown));
        if (CharacterViewer* characters = viewer->GetCharacterViewer())
            _tellerConnections.push_back(
                characters->VelmoraReloading.Connect(this, &StoryPartToggler::OnVelmoraReloading));
    }
}

void StoryPartToggler::OnStoryLoading() {
    ProgressSaver* saver = Singleton<ProgressSaver>::Instance();
    const std::string scene = saver ? saver->ReadScene() : std::string();
    const std::string savedPart = saver ? saver->ReadPart() : std::string();
    const std::string music = saver ? saver->ReadMusic() : std::string();
    const std::string activeScene = ActiveSceneName();
    Log::Info("Load " + scene + " = " + activeScene);

    const bool resumeAtLine = ReadingComforts::Current().resumeAtLine;
    // A line kept by a run with the comfort on must not outlive the progress made without it.
    if (saver && !resumeAtLine) saver->ClearLine();
    int found = 0;
    std::optional<Resume> resume;
    if (scene == activeScene) {
        // Kept apart from found, since 0 is a valid position and FindResume must know when the
        // saved part is not in the list.
        int savedPosition = -1;
        for (size_t i = 0; i < _storyParts.size(); ++i)
            if (_storyParts[i] && _storyParts[i]->name() == savedPart) {
                savedPosition = static_cast<int>(i);
                break;
            }
        if (resumeAtLine) resume = FindResume(savedPart, savedPosition);
        // Resuming at a phrase, the music is the one playing there.
        const std::string& resumedMusic = resume ? resume->line.music : music;
        if (MusicPlayer* player = Singleton<MusicPlayer>::Instance()) player->Play(resumedMusic, true, 0);
        if (saver && resumedMusic != music) saver->SaveMusic(resumedMusic);
        // A saved part that is not in the list leaves found at 0, so the chapter starts from its
        // first part.
        if (savedPosition >= 0) {
            found = savedPosition;
            Log::Info("Load " + savedPart + " - scene " + scene);
        }
    } else {
        Log::Info("New scene, load index = " + std::to_string(found));
        if (saver) saver->Clear();
    }
    if (saver) saver->SaveScene();
    Log::Info("load index = " + std::to_string(found));
    if (resume) {
        StartResume(*resume);
        return;
    }
    if (ResumeAtAlternative(found)) return;
    // OnNewPartNeeded steps forward before it plays: found 0 gives -1 here and part 0 there.
    _index = found - 1;
    OnNewPartNeeded();
}

// The sequence never saves an alternative, but a store from another content version can name
// one. Played as a plain part it would be followed by its sibling alternatives; it is played as
// the choice's pick instead, so the part after the alternatives follows it.
bool StoryPartToggler::ResumeAtAlternative(int position) {
    if (position < 0 || static_cast<size_t>(position) >= _storyParts.size()) return false;
    const StoryPart* saved = _storyParts[static_cast<size_t>(position)];
    // Looks back for the nearest choice. With a choice at 5 and three alternatives at 6, 7 and 8,
    // part 7 lies at distance 2 and may belong to it; part 9 lies at distance 4 and is played as a
    // plain part.
    for (int k = position - 1; k >= 0; --k) {
        const StoryPart* part = _storyParts[static_cast<size_t>(k)];
        const VariantUnit* unit = part && part->Variable() ? part->GetVariantUnit() : nullptr;
        if (!unit) continue;
        // Only the nearest choice before the part can own it, and only when it stands among
        // that choice's alternatives.
        const int alternatives = unit->NextPartsLength();
        if (alternatives < 2 || position - k > alternatives) return false;
        std::vector<const StoryPart*> variants;
        for (int i = 0; i < alternatives; ++i) variants.push_back(unit->GetNextPart(i));
        auto chosen = std::find(variants.begin(), variants.end(), saved);
        if (chosen == variants.end()) return false;
        const int choice = static_cast<int>(chosen - variants.begin());
        _variablePartVariants = std::move(variants);
        // OnNewVariantPartNeeded expects the cursor on the choice part and its alternatives in
        // _variablePartVariants. With the choice at 5 and part 7 saved, it moves the cursor to 6,
        // and striking 6 and 8 brings the chosen part there.
        _index = k;
        _listedPart = part;
        OnNewVariantPartNeeded(choice);
        return true;
    }
    return false;
}

bool StoryPartToggler::EndStoryVerification(int index) const {
    return index == static_cast<int>(_storyParts.size());
}

// Moves to the next part of the list, or to _partToLoad when _defaultStoryNumeration is off. A
// jump is good for one call, as the flag is set back whether or not its target exists. A jump that
// succeeds does not save the part as progress.
void StoryPartToggler::OnNewPartNeeded() {
    const StoryPart* part = nullptr;
    if (_defaultStoryNumeration) {
        ++_index;
        // Past the end only with broken bookkeeping; it ends the chapter all the same.
        if (EndStoryVerification(_index) || _index > static_cast<int>(_storyParts.size())) {
            if (SceneManagement* flow = SceneManagement::Instance()) flow->LoadHomeChapterFinished();
            Log::Info("Chapter ends");
            return;
        }
        part = _storyParts[static_cast<size_t>(_index)];
        if (!part) {
            Log::Error("StoryPartToggler: part " + std::to_string(_index) + " is missing; the story stops here");
            return;
        }
        if (ProgressSaver* saver = Singleton<ProgressSaver>::Instance()) {
            // Moving on from the saved part spends what was paid at its choice; resuming it does not.
            const bool movedOn = saver->ReadPart() != part->name();
            saver->SavePart(*part);
            if (movedOn) PaidChoices::Forget();
        }
    } else {
        const int target = static_cast<int>(_partToLoad);
        if (target < 0 || target >= static_cast<int>(_storyParts.size()) || !_storyParts[static_cast<size_t>(target)]) {
            Log::Error("StoryPartToggler: no part " + std::to_string(target) + " to jump to; the sequence goes on");
            // Set before the call below, which would otherwise take this branch again without end.
            _defaultStoryNumeration = true;
            OnNewPartNeeded();
            return;
        }
        _index = target;
        part = _storyParts[static_cast<size_t>(_index)];
        _defaultStoryNumeration = true;
        if (Fader* fader = Fader::Instance()) fader->FadeOut(ConstantKeys::GlobalKeys::FadingDuration);
    }

    if (part->Variable()) {
        // Prepared now because the pick arrives later as a bare index in OnNewVariantPartNeeded.
        _variablePartVariants = VariantsOf(*part);
        if (!part->GetVariantUnit())
            Log::Error("StoryPartToggler: choice part \"" + part->name() + "\" does not start with a choice unit");
    }
    // The entry of the list is remembered as well as what plays: EnterPart may swap in a fork's
    // part, and a ResumeLine needs both names.
    _listedPart = part;
    Play(*EnterPart(part));
}

// Gives a list that can be indexed by the choice taken. Three choices with one next part give that
// part three times; three next parts are listed one after another.
std::vector<const StoryPart*> StoryPartToggler::VariantsOf(const StoryPart& part) const {
    std::vector<const StoryPart*> variants;
    const VariantUnit* unit = part.GetVariantUnit();
    if (!unit) return variants;
    if (unit->NextPartsLength() < 2) {
        // Every choice leads to the one next part.
        for (int i = 0; i < unit->Lenght(); ++i) variants.push_back(unit->GetNextPart(0));
    } else {
        for (int i = 0; i < unit->NextPartsLength(); ++i) variants.push_back(unit->GetNextPart(i));
    }
    return variants;
}

// Finds where the sequence goes on after a part, counted while its alternatives are still in the
// list. For position 4, a plain part gives 5, a choice with one next part 6, and a choice with
// three alternatives 8.
int StoryPartToggler::SuccessorOf(int position) const {
    const StoryPart* part = _storyParts[static_cast<size_t>(position)];
    const VariantUnit* unit = part && part->Variable() ? part->GetVariantUnit() : nullptr;
    if (!unit) return position + 1;
    // A single next part stands once after its choice; several stand there one each.
    return position + 1 + std::max(1, unit->NextPartsLength());
}

// Returns the part itself when there is no fork or the fork finds nothing, so callers can
// dereference the result. It also has a side effect: ForkData is saved, before the fork is
// resolved.
const StoryPart* StoryPartToggler::EnterPart(const StoryPart* part) const {
    if (part->ForkData()) {
        Log::Info("Save");
        part->ForkData()->Save();
    }
    if (const ForkPart* fork = part->ForkPart()) {
        if (const StoryPart* resolved = fork->FinishFork()) return resolved;
        Log::Error("StoryPartToggler: fork \"" + fork->name() + "\" of part \"" + part->name() +
                   "\" leads nowhere; the part itself is played");
    }
    return part;
}

void StoryPartToggler::Play(const StoryPart& part) {
    _playedPart = &part;
    if (StoryTeller* teller = _teller.get()) {
        // Taken before InitializeStory starts the part, as _entry must describe the stage the part
        // began with.
        if (UnitViewHandler* viewer = teller->Viewer()) _entry = viewer->CurrentStage();
        teller->InitializeStory(part);
    } else {
        Log::Error("StoryPartToggler: no StoryTeller to play \"" + part.name() + "\"");
    }
}

// Plays the alternative picked. No part is saved here and _listedPart stays the choice part, which
// is how FindResume later finds the alternative again.
void StoryPartToggler::OnNewVariantPartNeeded(int variantIndex) {
    ++_index;
    const bool known = variantIndex >= 0 && variantIndex < static_cast<int>(_variablePartVariants.size()) &&
                       _variablePartVariants[static_cast<size_t>(variantIndex)];
    if (!known) {
        // A choice without an alternative of its own: go on with the part now at this position.
        Log::Error("StoryPartToggler: choice " + std::to_string(variantIndex) +
                   " leads to no part; the story goes on with the next one in the list");
        // OnNewPartNeeded steps forward itself: from a choice at 5 the cursor goes 6, 5, 6 and no
        // part is skipped.
        --_index;
        OnNewPartNeeded();
        return;
    }
    const StoryPart* chosen = _variablePartVariants[static_cast<size_t>(variantIndex)];
    Play(*EnterPart(chosen));
    ClearAlternateVariants(chosen);
}

// Erases by pointer, wherever the part stands. With alternatives at 6, 7 and 8 and 7 chosen, the
// chosen part slides to 6, where _index already is, and the part from 9 moves to 7. When the
// choices share one next part, the entries equal the chosen one and nothing is erased.
void StoryPartToggler::ClearAlternateVariants(const StoryPart* chosenPart) {
    for (const StoryPart* variant : _variablePartVariants) {
        if (variant == chosenPart) continue;
        std::erase(_storyParts, variant);
    }
}

// Plays the part at index as it stands: no progress is saved, EnterPart's fork handling is left
// out and _index does not move.
void StoryPartToggler::LoadPart(int index) {
    if (index < 0 || index >= static_cast<int>(_storyParts.size()) || !_storyParts[static_cast<size_t>(index)]) {
        Log::Error("StoryPartToggler: no part at " + std::to_string(index) + " to load");
        return;
    }
    const StoryPart* part = _storyParts[static_cast<size_t>(index)];
    _listedPart = part;
    if (part->Variable()) {
        _variablePartVariants.clear();
        if (const VariantUnit* unit = part->GetVariantUnit())
            for (int i = 0; i < unit->NextPartsLength(); ++i) _variablePartVariants.push_back(unit->GetNextPart(i));
    }
    Play(*part);
}

// ---------------------------------------------------------------- resuming at the very line

std::optional<StoryPartToggler::Resume> StoryPartToggler::FindResume(const std::string& savedPart,
                                                                      int savedPosition) const {
    // Checks the kept line against this chapter and returns nothing when it does not fit. An
    // unreadable text is deleted; a readable one that does not fit is left in the store.
    ProgressSaver* saver = Singleton<ProgressSaver>::Instance();
    const std::string text = saver ? saver->ReadLine() : std::string();
    // The text is empty also when there is no saver, so saver is not null below this line.
    if (text.empty()) return std::nullopt;
    std::string problem;
    std::optional<ResumeLine> line = ResumeLine::Parse(text, problem);
    if (!line) {
        Log::Warning("The phrase kept under " + saver->LineKey() + " cannot be read (" + problem +
                     "); it is dropped and the chapter resumes at the start of its saved part");
        PlayerPrefs::DeleteKey(saver->LineKey());
        return std::nullopt;
    }
    auto stale = [&](const std::string& why) -> std::optional<Resume> {
        Log::Info("The phrase kept under " + saver->LineKey() + " " + why +
                  "; the chapter resumes at the start of its saved part");
        return std::nullopt;
    };
    Resume resume;
    resume.line = *line;
    for (size_t i = 0; i < _storyParts.size() && resume.position < 0; ++i)
        if (_storyParts[i] && _storyParts[i]->name() == line->part) resume.position = static_cast<int>(i);
    if (resume.position < 0) return stale("names the part \"" + line->part + "\", which this chapter has not");
    // The story may have moved on to the next part after the phrase; it is taken up at the phrase.
    if (line->part != savedPart && (savedPosition < 0 || SuccessorOf(resume.position) != savedPosition))
        return stale("belongs to \"" + line->part + "\", not to the saved part \"" + savedPart + "\"");
    resume.listed = _storyParts[static_cast<size_t>(resume.position)];
    if (resume.listed->Variable()) {
        resume.variants = VariantsOf(*resume.listed);
        for (const StoryPart* variant : resume.variants)
            if (variant && variant->name() == line->played) {
                resume.played = variant;
                break;
            }
    } else {
        const StoryPart* played = resume.listed;
        // FinishFork is called directly, since EnterPart would also save the ForkData. If the fork
        // now leads elsewhere, the name below does not match and the line is stale.
        if (const ForkPart* fork = played->ForkPart())
            if (const StoryPart* resolved = fork->FinishFork()) played = resolved;
        if (played->name() == line->played) resume.played = played;
    }
    if (!resume.played) return stale("names \"" + line->played + "\", which the story does not play there");
    // Parse has already refused negative numbers, so the upper bounds are left to check.
    // ShowResumed indexes the same units without a check and depends on this.
    const auto& units = resume.played->GetUnits();
    const StoryUnit* unit =
        line->unit < static_cast<int>(units.size()) ? units[static_cast<size_t>(line->unit)] : nullptr;
    if (!unit || line->phrase >= unit->Lenght())
        return stale("points past the phrases of \"" + line->played + "\" (unit " + std::to_string(line->unit) +
                     ", phrase " + std::to_string(line->phrase) + ")");
    if (resume.played->Variable() && line->unit == 0)
        return stale("points at the choice of \"" + line->played + "\", not at a phrase");
    return resume;
}

// Sets the fields that OnNewPartNeeded, OnNewVariantPartNeeded and Play would have set, without
// saving a part or fork data again.
void StoryPartToggler::StartResume(const Resume& resume) {
    StoryTeller* teller = _teller.get();
    if (!teller) return;
    _listedPart = resume.listed;
    _playedPart = resume.played;
    _entry = resume.line.entry;
    if (resume.listed->Variable()) {
        // As after the pick: the alternative stands after its choice, the others are struck.
        _variablePartVariants = resume.variants;
        _index = resume.position + 1;
        ClearAlternateVariants(resume.played);
    } else {
        _index = resume.position;
    }
    Log::Info("Resume " + resume.played->name() + " at unit " + std::to_string(resume.line.unit) + ", phrase " +
              std::to_string(resume.line.phrase));
    // The outfit worn at the phrase: a later unit or an outfit pick may have saved another since.
    // No outfit kept means none was saved then: the default one was worn.
    if (SkinToggler* skins = teller->Viewer() ? teller->Viewer()->GetSkinToggler() : nullptr)
        if (Velmora2::Castomization::SkinInitializer* velmora = skins->Velmora(); velmora && velmora->DataBase()) {
            const std::string& key = velmora->DataBase()->SaveKey();
            if (resume.line.outfit)
                PlayerPrefs::SetString(key, *resume.line.outfit);
            else if (PlayerPrefs::HasKey(key))
                PlayerPrefs::DeleteKey(key);
        }
    teller->ResumeStory(*resume.played, resume.line.unit);
    StartCoroutine(ShowResumed(resume));
}

// One frame later, as a read shows its phrase: the stage's own first frame has run by then.
platform::Routine StoryPartToggler::ShowResumed(Resume resume) {
    // The routine owns its copy of resume, as the caller's is gone after the wait. This component
    // can be gone too, so self is tested before any member is touched.
    const platform::Ref<StoryPartToggler> self(this);
    co_await platform::NextFrame();
    if (!self.Exists()) co_return;
    StoryTeller* teller = _teller.get();
    UnitViewHandler* viewer = teller ? teller->Viewer() : nullptr;
    UnitReader* reader = teller ? teller->Reader() : nullptr;
    if (!viewer || !reader) co_return;
    if (SkinToggler* skins = viewer->GetSkinToggler())
        if (Velmora2::Castomization::SkinInitializer* velmora = skins->Velmora(); velmora && velmora->DataBase())
            velmora->Initialize(velmora->CurrentOutfit());
    // Rebuilds in reading order: the stage as the part began, then the units before the phrase,
    // then the phrase's own unit. For unit 2, phrase 3, units 0 and 1 run to their last phrase and
    // unit 2 up to phrase 3.
    viewer->RestoreStage(resume.line.entry, StageRebuild::FindEffect(_storyParts, resume.line.entry.effect));
    const auto& units = resume.played->GetUnits();
    for (int i = 0; i < resume.line.unit; ++i)
        if (const StoryUnit* unit = units[static_cast<size_t>(i)]) viewer->FastForwardUnit(*unit, unit->Lenght() - 1, true);
    const StoryUnit& unit = *units[static_cast<size_t>(resume.line.unit)];
    viewer->FastForwardUnit(unit, resume.line.phrase, false);
    reader->PlaceAt(unit, resume.line.phrase);
    viewer->ShowResumedPhrase(reader->PhraseOf(unit, resume.line.phrase), unit, resume.line.phrase);
}

// Keeps the phrase just shown as the place to resume. A phrase from a unit other than the teller's
// current one is ignored, as UnitIndex would not match it.
void StoryPartToggler::OnPhraseShown(const StoryUnit& unit, int index) {
    if (!ReadingComforts::Current().resumeAtLine) return;
    StoryTeller* teller = _teller.get();
    if (!teller || !_listedPart || !_playedPart || teller->ActualUnit() != &unit) return;
    ResumeLine line;
    line.part = _listedPart->name();
    line.played = _playedPart->name();
    line.unit = teller->UnitIndex();
    line.phrase = index;
    // A unit's own music is asked for with each of its phrases, just after it shows.
    if (!unit.Music.empty())
        line.music = unit.Music;
    else if (MusicPlayer* player = Singleton<MusicPlayer>::Instance())
        line.music = player->activeClip();
    // The stage as the part began, not as it looks now; ShowResumed replays the units on top of
    // it.
    line.entry = _entry;
    CommitLine(std::move(line));
}

// Closing the wardrobe saved a new outfit: it is what the phrase on screen is now read in.
void StoryPartToggler::OnVelmoraReloading() {
    // Passed by value, because CommitLine resets the outfit and then overwrites _lastLine.
    if (ReadingComforts::Current().resumeAtLine && _lastLine) CommitLine(*_lastLine);
}

// Stores the line with the outfit saved at this moment. Without a saver or its data nothing is
// stored and _lastLine keeps its former value.
void StoryPartToggler::CommitLine(ResumeLine line) {
    ProgressSaver* saver = Singleton<ProgressSaver>::Instance();
    if (!saver || !saver->Data()) return;
    // A line passed in again carries its former outfit, which would otherwise survive when no
    // outfit is saved any more.
    line.outfit.reset();
    if (StoryTeller* teller = _teller.get())
        if (SkinToggler* skins = teller->Viewer() ? teller->Viewer()->GetSkinToggler() : nullptr)
            if (Velmora2::Castomization::SkinInitializer* velmora = skins->Velmora(); velmora && velmora->DataBase())
                if (const std::string& key = velmora->DataBase()->SaveKey(); PlayerPrefs::HasKey(key))
                    line.outfit = PlayerPrefs::GetString(key);
    saver->SaveLine(line.ToText());
    _lastLine = std::move(line);
}

void StoryPartToggler::CheckWiring(WiringReport& report) const {
    report.Need(*this, _teller.Exists(), "StoryTeller");
    report.Need(*this, !_storyParts.empty(), "story parts");
}
