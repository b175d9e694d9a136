#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class StoryPart;
class StoryTeller;

// Decides which part the story teller plays: the saved part when the player comes back to this
// chapter (or the first), then the list in order; after a choice, the part it leads to, striking
// the other alternatives. It records fork values and resolves fork parts at each part it enters,
// and ends the chapter when the list runs out.
//
// Wiring (scene builder): SetStoryParts(the chapter's StoryParts()) and SetTeller before the node
// is enabled. The chapter's ProgressSaver, MusicPlayer, Fader and SceneManagement are found as
// singletons.
class StoryPartToggler : public platform::Component {
public:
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
    void Play(const StoryPart& part);

    std::vector<const StoryPart*> _storyParts;
    platform::Ref<StoryTeller> _teller;
    Part _partToLoad = Part::Part_1;
    bool _defaultStoryNumeration = true;
    std::vector<const StoryPart*> _variablePartVariants;
    int _index = -1;

    std::vector<platform::ScopedConnection> _tellerConnections;
};
