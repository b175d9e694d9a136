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
#include "story/StoryTeller.h"
#include "content/VariantUnit.h"

using platform::Log;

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

void StoryPartToggler::Subscribe() {
    _tellerConnections.clear();
    StoryTeller* teller = _teller.get();
    if (!teller) return;
    _tellerConnections.push_back(teller->NewPartNeeded.Connect(this, &StoryPartToggler::OnNewPartNeeded));
    _tellerConnections.push_back(teller->NewVariantPartNeeded.Connect(this, &StoryPartToggler::OnNewVariantPartNeeded));
    _tellerConnections.push_back(teller->StoryLoading.Connect(this, &StoryPartToggler::OnStoryLoading));
}

void StoryPartToggler::OnStoryLoading() {
    ProgressSaver* saver = Singleton<ProgressSaver>::Instance();
    const std::string scene = saver ? saver->ReadScene() : std::string();
    const std::string savedPart = saver ? saver->ReadPart() : std::string();
    const std::string music = saver ? saver->ReadMusic() : std::string();
    const std::string activeScene = ActiveSceneName();
    Log::Error("Load " + scene + " = " + activeScene);

    int found = 0;
    if (scene == activeScene) {
        if (MusicPlayer* player = Singleton<MusicPlayer>::Instance()) player->Play(music, true, 0);
        for (size_t i = 0; i < _storyParts.size(); ++i) {
            if (_storyParts[i] && _storyParts[i]->name() == savedPart) {
                found = static_cast<int>(i);
                Log::Error("Load " + savedPart + " - scene " + scene);
                break;
            }
        }
    } else {
        Log::Error("New scene, load index = " + std::to_string(found));
        if (saver) saver->Clear();
    }
    if (saver) saver->SaveScene();
    Log::Error("load index = " + std::to_string(found));
    _index = found - 1;
    OnNewPartNeeded();
}

bool StoryPartToggler::EndStoryVerification(int index) const {
    return index == static_cast<int>(_storyParts.size());
}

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
        _variablePartVariants.clear();
        if (const VariantUnit* unit = part->GetVariantUnit()) {
            if (unit->NextPartsLength() < 2) {
                // Every choice leads to the one next part.
                for (int i = 0; i < unit->Lenght(); ++i) _variablePartVariants.push_back(unit->GetNextPart(0));
            } else {
                for (int i = 0; i < unit->NextPartsLength(); ++i) _variablePartVariants.push_back(unit->GetNextPart(i));
            }
        } else {
            Log::Error("StoryPartToggler: choice part \"" + part->name() + "\" does not start with a choice unit");
        }
    }
    Play(*EnterPart(part));
}

const StoryPart* StoryPartToggler::EnterPart(const StoryPart* part) const {
    if (part->ForkData()) {
        Log::Error("Save");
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
    if (StoryTeller* teller = _teller.get())
        teller->InitializeStory(part);
    else
        Log::Error("StoryPartToggler: no StoryTeller to play \"" + part.name() + "\"");
}

void StoryPartToggler::OnNewVariantPartNeeded(int variantIndex) {
    ++_index;
    const bool known = variantIndex >= 0 && variantIndex < static_cast<int>(_variablePartVariants.size()) &&
                       _variablePartVariants[static_cast<size_t>(variantIndex)];
    if (!known) {
        // A choice without an alternative of its own: go on with the part now at this position.
        Log::Error("StoryPartToggler: choice " + std::to_string(variantIndex) +
                   " leads to no part; the story goes on with the next one in the list");
        --_index;
        OnNewPartNeeded();
        return;
    }
    const StoryPart* chosen = _variablePartVariants[static_cast<size_t>(variantIndex)];
    Play(*EnterPart(chosen));
    ClearAlternateVariants(chosen);
}

void StoryPartToggler::ClearAlternateVariants(const StoryPart* chosenPart) {
    for (const StoryPart* variant : _variablePartVariants) {
        if (variant == chosenPart) continue;
        std::erase(_storyParts, variant);
    }
}

void StoryPartToggler::LoadPart(int index) {
    if (index < 0 || index >= static_cast<int>(_storyParts.size()) || !_storyParts[static_cast<size_t>(index)]) {
        Log::Error("StoryPartToggler: no part at " + std::to_string(index) + " to load");
        return;
    }
    const StoryPart* part = _storyParts[static_cast<size_t>(index)];
    if (part->Variable()) {
        _variablePartVariants.clear();
        if (const VariantUnit* unit = part->GetVariantUnit())
            for (int i = 0; i < unit->NextPartsLength(); ++i) _variablePartVariants.push_back(unit->GetNextPart(i));
    }
    Play(*part);
}
