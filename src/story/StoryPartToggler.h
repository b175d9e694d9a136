#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "story/StageRebuild.h"

class StoryPart;
class StoryTeller;
class StoryUnit;

// Decides which part the story teller plays: the saved part when the player comes back to this
// chapter (or the first), then the list in order; after a choice, the part it leads to, striking
// the other alternatives. It records fork values and resolves fork parts at each part it enters,
// and ends the chapter when the list runs out.
// With the reading comfort of resuming at the very line, every phrase shown is kept with the
// chapter's progress, and a chapter reopened takes up the story at that phrase, inside an
// alternative too, with the stage rebuilt as it stood there.
//
// Wiring (scene builder): SetStoryParts(the chapter's StoryParts()) and SetTeller before the node
// is enabled. The chapter's ProgressSaver, MusicPlayer, Fader and SceneManagement are found as
// singletons.
class StoryPartToggler : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    enum class Part : int32_t {
        Part_1, Part_2, Part_3, Part_4, Part_5, Part_6, Part_7, Part_8, Part_9, Part_10,
        Part_11, Part_12, Part_13, Part_14, Part_15, Part_16, Part_17, Part_18, Part_19, Part_20,
        Part_21, Part_22, Part_23, Part_24, Part_25, Part_26, Part_27, Part_28, Part_29, Part_30,
        Part_31, Part_32, Part_33, Part_34, Part_35, Part_36, Part_37, Part_38, Part_39, Part_40,
    };

    // Every part of the chapter in playing order, each choice part followed by its alternatives.
    // Copied: the list is shortened while playing, the authored one stays intact.
    void SetStoryParts(std::vector<const StoryPart*> parts) { _storyParts = std::move(parts); }
    void SetTeller(StoryTeller* teller);

    // Developer jump: clearing the normal sequence makes the next part the one at _partToLoad.
    void SetPartToLoad(Part part) { _partToLoad = part; }
    void SetDefaultStoryNumeration(bool normal) { _defaultStoryNumeration = normal; }

    void OnStoryLoading();
    void OnNewPartNeeded();
    void OnNewVariantPartNeeded(int variantIndex);
    // Developer jump to the part at `index`; the position in the sequence is kept.
    void LoadPart(int index);
    bool EndStoryVerification(int index) const;
    void ClearAlternateVariants(const StoryPart* chosenPart);

    const std::vector<const StoryPart*>& StoryParts() const { return _storyParts; }
    const std::vector<const StoryPart*>& VariablePartVariants() const { return _variablePartVariants; }
    int Index() const { return _index; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    // Fork value and fork resolution of an entered part; returns the part to play.
    const StoryPart* EnterPart(const StoryPart* part) const;
    // Resumes at a saved alternative of a choice as that choice's pick; false when the part at
    // `position` is no alternative.
    bool ResumeAtAlternative(int position);
    void Play(const StoryPart& part);
    // The choices of a choice part's unit, by choice index.
    std::vector<const StoryPart*> VariantsOf(const StoryPart& part) const;
    // Where the part at `position` hands over to the next part of the sequence.
    int SuccessorOf(int position) const;

    // Resuming at the very line.
    struct Resume {
        ResumeLine line;
        int position = -1;  // of the listed part
        const StoryPart* listed = nullptr;
        const StoryPart* played = nullptr;
        std::vector<const StoryPart*> variants;  // a choice part's alternatives
    };
    // The kept line when it still fits this chapter's saved progress; nothing otherwise (a
    // damaged or stale line is logged once).
    std::optional<Resume> FindResume(const std::string& savedPart, int savedPosition) const;
    void StartResume(const Resume& resume);
    platform::Routine ShowResumed(Resume resume);
    void OnPhraseShown(const StoryUnit& unit, int index);
    void OnVelmoraReloading();
    void CommitLine(ResumeLine line);

    std::vector<const StoryPart*> _storyParts;
    platform::Ref<StoryTeller> _teller;
    Part _partToLoad = Part::Part_1;
    bool _defaultStoryNumeration = true;
    std::vector<const StoryPart*> _variablePartVariants;
    int _index = -1;

    // The sequence's entry and the part the teller plays for it, and the stage as it began.
    const StoryPart* _listedPart = nullptr;
    const StoryPart* _playedPart = nullptr;
    StageEntry _entry;
    std::optional<ResumeLine> _lastLine;

    std::vector<platform::ScopedConnection> _tellerConnections;
};
