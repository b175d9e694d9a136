/*
 * Turns a resume record into JSON text and back, and finds a background effect by its asset name.
 * Parse refuses the whole text when a required member is missing or of the wrong type, so a caller
 * gets a complete line or a reason in problem. A new member has to be added to both ToText and
 * Parse, and making it required turns away texts stored before.
 */
#include "story/StageRebuild.h"


#include "content/BackgroundSpineEffect.h"
#include "content/ReachableParts.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "platform/store/Json.h"

using platform::Json;

namespace {

bool Text(const Json& json, const char* member, std::string& out) {
    if (!json.contains(member) || !json[member].is_string()) return false;
    out = json[member].get<std::string>();
    return true;
}

// Reads 64 bits and checks the range before narrowing to int: 1000000 passes, 1000001 and -1 do
// not. A ResumeLine still holding its default -1 is therefore written by ToText but refused by
// Parse.
bool Index(const Json& json, const char* member, int& out) {
    if (!json.contains(member) || !json[member].is_number_integer()) return false;
    const auto value = json[member].get<int64_t>();
    if (value < 0 || value > 1'000'000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

std::string ResumeLine::ToText() const {
    Json json = Json::object();
    json["part"] = part;
    json["played"] = played;
    json["unit"] = unit;
    json["phrase"] = phrase;
    json["music"] = music;
    // A missing member stands for no saved outfit; an empty text would be a different value.
    if (outfit) json["outfit"] = *outfit;
    Json stage = Json::object();
    stage["character"] = entry.character;
    stage["onStage"] = entry.onStage;
    stage["emotion"] = entry.emotion;
    stage["background"] = entry.background;
    stage["effect"] = entry.effect;
    json["entry"] = stage;
    // Invalid UTF-8 in a name is replaced, where the default handler would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<ResumeLine> ResumeLine::Parse(const std::string& text, std::string& problem) {
    // With exceptions off, broken text yields a discarded value, which fails the object test.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    ResumeLine line;
    if (!Text(json, "part", line.part) || !Text(json, "played", line.played) || line.part.empty() ||
        line.played.empty()) {
        problem = "no part";
        return std::nullopt;
    }
    if (!Index(json, "unit", line.unit) || !Index(json, "phrase", line.phrase)) {
        problem = "no unit and phrase";
        return std::nullopt;
    }
    if (!Text(json, "music", line.music)) {
        problem = "no music";
        return std::nullopt;
    }
    if (json.contains("outfit")) {
        std::string outfit;
        if (!Text(json, "outfit", outfit)) {
            problem = "an outfit that is no text";
            return std::nullopt;
        }
        line.outfit = std::move(outfit);
    }
    const bool entry = json.contains("entry") && json["entry"].is_object();
    // operator[] on a const Json needs the key to exist, so an empty object stands in when entry
    // is absent.
    const Json stage = entry ? json["entry"] : Json::object();
    if (!entry || !Text(stage, "character", line.entry.character) || !Text(stage, "emotion", line.entry.emotion) ||
        !Text(stage, "background", line.entry.background) || !Text(stage, "effect", line.entry.effect) ||
        !stage.contains("onStage") || !stage["onStage"].is_boolean()) {
        problem = "no stage";
        return std::nullopt;
    }
    line.entry.onStage = stage["onStage"].get<bool>();
    return line;
}

const BackgroundSpineEffect* StageRebuild::FindEffect(const std::vector<const StoryPart*>& parts,
                                                      const std::string& name) {
    if (name.empty()) return nullptr;
    // The first match in ReachableParts order wins; null units are passed over.
    for (const StoryPart* part : ReachableParts(parts))
        for (const StoryUnit* unit : part->GetUnits())
            if (const BackgroundSpineEffect* effect = unit ? unit->BackgroundSpineEffect() : nullptr;
                effect && effect->name() == name)
                return effect;
    return nullptr;
}
