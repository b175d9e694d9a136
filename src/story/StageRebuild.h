#pragma once
#include <optional>
#include <string>
#include <vector>

class BackgroundSpineEffect;
class StoryPart;

// What the stage holds when a part begins, beyond what the part's own start actions set: the
// character left on stage by the part before (with her emotion) and the picture with its
// effect, which stays when the part opens on the same picture.
struct StageEntry {
    std::string character;  // the current character's node name
    bool onStage = false;
    std::string emotion;    // the emotion animation last started on her
    std::string background;
    std::string effect;     // the name of the effect asset shown
};

// The phrase the player last saw, kept with the chapter's progress when resuming at the very
// line is on, and what is needed to put the stage back as it stood there.
struct ResumeLine {
    std::string part;    // the sequence's entry being played (a choice part for its alternatives)
    std::string played;  // the part actually played: that entry, its fork's line, or the alternative
    int unit = -1;
    int phrase = -1;
    std::string music;   // the music playing at the phrase
    std::optional<std::string> outfit;  // the saved outfit's stored text at the phrase
    StageEntry entry;    // the stage as `played` began

    std::string ToText() const;
    // Nothing (and `problem` says why) when the text is no record of this kind.
    static std::optional<ResumeLine> Parse(const std::string& text, std::string& problem);
};

namespace StageRebuild {
// The effect asset named `name` among the units of `parts`, their alternatives and fork lines.
const BackgroundSpineEffect* FindEffect(const std::vector<const StoryPart*>& parts, const std::string& name);
}  // namespace StageRebuild
