/*
 * Supplies names for asset families, the shared reference and unit field tables, and printable
 * text for messages. Both tables are built on first use and then shared read-only by all callers.
 */
#include "content/StoryContentFields.h"

#include "platform/store/Resources.h"

namespace content_loading {

const char* FamilyName(Family f) {
    switch (f) {
        case Family::Unit: return "StoryUnit";
        case Family::Part: return "StoryPart";
        case Family::Chapter: return "StoryChapter";
        case Family::ForkData: return "ForkData";
        case Family::ForkPart: return "ForkPart";
        case Family::Backgrounds: return "BackgroundsData";
        case Family::Movement: return "BackgroundMovementData";
        case Family::Effect: return "BackgroundSpineEffect";
        case Family::Audio: return "AudioData";
        case Family::SkinBase: return "SkinDataBase";
        case Family::SkinPreset: return "SkinPreset";
    }
    // Reached only by a value outside the listed cases; a new family needs its own case or it is
    // reported as "asset".
    return "asset";
}

const ReferenceTable& References() {
    // A function-local static is ready whenever it is first asked for, whatever the initialization
    // order of other globals.
    static const ReferenceTable table;
    return table;
}

const UnitFieldTable& UnitFields() {
    static const UnitFieldTable fields;
    return fields;
}

std::string Quoted(std::string_view s) { return platform::Resources::Printable(s); }

}  // namespace content_loading
