/*
 * Checks the rules that tie filled assets to one another, such as a part to its units or a chapter
 * to the order of its parts. CheckInvariants sends each cleanly filled declaration to the check
 * for its family, then looks for cycles among the forks of all parts. The checks change no asset;
 * they only add messages. Those in problems_ make Run withhold the content, while those in
 * catalogueProblems_ leave it in place.
 */
#include "content/StoryContentReader.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "content/SkinChangerUnit.h"
#include "content/VariantUnit.h"

using Velmora2::Castomization::SkinData;
using Velmora2::Castomization::SkinDataBase;
using Velmora2::Castomization::SkinPreset;
using content_loading::Family;
using content_loading::Quoted;
using platform::JsonDocument;
using platform::JsonNameEquals;
using platform::JsonPath;
using Value = JsonDocument::Value;

void StoryContentLoader::Reader::CheckInvariants() {
    // An asset that could not be read whole would only give follow-on problems.
    for (const Decl& d : decls_) {
        if (!d.filledCleanly) continue;
        if (d.family == Family::Part) CheckPart(d);
        else if (d.family == Family::Chapter) CheckChapter(d);
        else if (d.family == Family::ForkPart) CheckForkPart(d);
        else if (d.family == Family::Unit) CheckUnitCatalogues(d);
        else if (d.family == Family::SkinPreset) CheckPreset(d);
    }
    // A cycle runs through several declarations, so it is sought once over all of them, and
    // filledCleanly is not asked here.
    CheckForkCycles();
}

// The names a unit plays come from its catalogues; one that is not there is a slip.
void StoryContentLoader::Reader::CheckUnitCatalogues(const Decl& d) {
    const auto* unit = static_cast<const StoryUnit*>(d.asset);
    const JsonPath base = BaseOf(d);
    if (const BackgroundsData* bg = unit->_bgData) {
        // An empty list gets one message at the list itself instead of a second one about the
        // missing name. A unit that names no background is in order as long as the list has
        // entries.
        if (bg->_bg.empty())
            CatalogueProblem(d.file, base.Child("_bgData"), "the background list " + Quoted(bg->name()) + " is empty; the unit shows no picture");
        else if (!unit->UnitBackground.empty() && !Lists(bg->_bg, unit->UnitBackground))
            CatalogueProblem(d.file, base.Child("UnitBackground"), Quoted(unit->UnitBackground) + " is not in the background list " +
                                                              Quoted(bg->name()) + " the unit names in \"_bgData\"");
    }
    // One row each for sound and music, so both go through the same check; list and field are the
    // JSON names used in the pointer and the message.
    struct Clips {
        const AudioData* data;
        const std::string& clip;
        const char* list;
        const char* field;
        const char* what;
    };
    for (const Clips& c : {Clips{unit->_soundEffectsData, unit->SoundEffect, "_soundEffectsData", "SoundEffect", "sound"},
                           Clips{unit->_backgroundMusicData, unit->Music, "_backgroundMusicData", "Music", "music"}}) {
        // Without a list there is nothing to compare with, so a clip named on its own is passed
        // over here.
        if (!c.data) continue;
        if (c.data->_clips.empty())
            CatalogueProblem(d.file, base.Child(c.list), std::string("the ") + c.what + " list " + Quoted(c.data->name()) +
                                                    " is empty, yet the unit plays from it");
        else if (!c.clip.empty() && !Lists(c.data->_clips, c.clip))
            CatalogueProblem(d.file, base.Child(c.field), Quoted(c.clip) + " is not in the " + c.what + " list " +
                                                     Quoted(c.data->name()) + " the unit names in \"" + c.list + "\"");
    }
}

// Each skin name is looked up by itself, so every missing one gets its own message. If a preset
// lists "Red" and "Blue" and the catalogue has only "Red", the message points at "_skins/1".
void StoryContentLoader::Reader::CheckPreset(const Decl& d) {
    const auto* preset = static_cast<const SkinPreset*>(d.asset);
    const SkinDataBase* base = preset->_dataBase;
    if (!base) return;
    for (size_t i = 0; i < preset->_skins.size(); ++i) {
        const std::string& skin = preset->_skins[i];
        const bool known = std::any_of(base->_skins.begin(), base->_skins.end(),
                                       [&](const SkinData& s) { return s._name == skin; });
        if (!known)
            CatalogueProblem(d.file, BaseOf(d).Child("_skins").Child(int64_t(i)),
                    "the catalogue " + Quoted(base->name()) + " has no skin named " + Quoted(skin));
    }
}

// A fork resolves a part to one of its lines; lines that lead, fork by fork, back to a part
// they came from would never settle on a part to play.
void StoryContentLoader::Reader::CheckForkCycles() {
    // Holds only parts that have a fork. A part without one settles the fork that leads to it, so
    // the walk ends there; the declaration is kept for the message.
    std::unordered_map<const StoryPart*, const Decl*> forkParts;
    for (const Decl& d : decls_)
        if (d.family == Family::Part && static_cast<const StoryPart*>(d.asset)->_forkPart)
            forkParts.emplace(static_cast<const StoryPart*>(d.asset), &d);
    // Open means the part is still on the trail being walked; Done means everything reachable from
    // it has been walked.
    enum class Mark { Open, Done };
    std::unordered_map<const StoryPart*, Mark> marks;
    std::vector<const StoryPart*> trail;
    std::unordered_set<const StoryPart*> reported;
    // A depth-first walk along the fork lines. If A forks to B and B back to A, visiting A then B
    // leaves the trail A, B; A comes up again while Open, and the message at A reads "A" -> "B" ->
    // "A". B is Done by the time the outer loop reaches it, so the cycle is not reported a second
    // time.
    std::function<void(const StoryPart*)> visit = [&](const StoryPart* part) {
        auto [it, fresh] = marks.emplace(part, Mark::Open);
        if (!fresh) {
            if (it->second != Mark::Open) return;
            // Back at a part on the trail: the trail from it is the cycle.
            auto from = std::find(trail.begin(), trail.end(), part);
            // Several lines may lead back to the same part; only the first of them is reported.
            if (!reported.insert(part).second) return;
            std::string cycle;
            for (auto p = from; p != trail.end(); ++p) cycle += Quoted((*p)->name()) + " -> ";
            cycle += Quoted(part->name());
            // The walk enters only parts found in forkParts, so this lookup does not add an empty
            // entry.
            const Decl* d = forkParts[part];
            Problem(d->file, BaseOf(*d).Child("_forkPart"),
                    "the fork lines lead back to this part (" + cycle + "); a fork must end at a part to play");
            return;
        }
        trail.push_back(part);
        if (const ::ForkPart* fork = part->_forkPart)
            for (const StoryPart* line : {fork->_firstLineFork, fork->_secondLineFork})
                if (line && forkParts.count(line)) visit(line);
        trail.pop_back();
        // Looked up again because the visits in between may have added marks, and a rehash makes
        // the old iterator invalid.
        it = marks.find(part);
        it->second = Mark::Done;
    };
    // Goes by decls_ and not by the map, so the messages come in the order of declaration.
    for (const Decl& d : decls_)
        if (d.family == Family::Part && forkParts.count(static_cast<const StoryPart*>(d.asset)))
            visit(static_cast<const StoryPart*>(d.asset));
}

// The part a fork resolves to is played as it stands; no alternatives are set out for it.
void StoryContentLoader::Reader::CheckForkPart(const Decl& d) {
    const auto* fork = static_cast<const ::ForkPart*>(d.asset);
    const JsonPath base = BaseOf(d);
    const std::pair<const char*, const StoryPart*> lines[] = {{"_firstLineFork", fork->FirstLineFork()},
                                                              {"_secondLineFork", fork->SecondLineFork()}};
    // A line left empty is skipped. A line that is itself a fork part passes, since
    // CheckForkCycles sees to it that such chains end.
    for (const auto& [field, line] : lines)
        if (line && line->Variable())
            Problem(d.file, base.Child(field), "the fork line " + Quoted(line->name()) +
                                                   " is played as a plain part; it cannot be a choice part");
}

void StoryContentLoader::Reader::CheckPart(const Decl& d) {
    const auto* part = static_cast<const StoryPart*>(d.asset);
    const JsonPath base = BaseOf(d);
    const auto& units = part->GetUnits();
    // A part may go without units if it has a fork. The return also guards the calls to back()
    // below, which need at least one unit.
    if (units.empty()) {
        if (d.json.Has("_units") && !part->ForkPart()) Problem(d.file, base.Child("_units"), "a part plays at least one unit");
        return;
    }
    if (!units.back()->LastUnitInPart())
        Problem(d.file, base.Child("_units").Child(int64_t(units.size() - 1)),
                "the last unit of the part, " + Quoted(units.back()->name()) + ", needs \"_lastUnitInPart\"");
    if (!part->Variable()) return;
    const VariantUnit* choice = part->GetVariantUnit();
    if (!choice) {
        Problem(d.file, base.Child("_units").Child(int64_t{0}),
                "the part is a choice part, so its first unit must be a VariantUnit or a SkinChangerUnit");
        return;
    }
    // The choice unit may be written in another file than the part, so its problems are placed
    // where the unit is declared. The part's own place serves if no declaration is found.
    const Decl* unitDecl = ChoiceDeclOf(choice);
    const uint32_t uf = unitDecl ? unitDecl->file : d.file;
    const JsonPath ub = unitDecl ? BaseOf(*unitDecl) : base;
    const int choices = choice->Lenght();
    // One next part serves all choices; otherwise the counts must agree. With 3 choices, 1 or 3
    // next parts pass, while 2 or 4 are reported.
    if (choice->NextPartsLength() == 0)
        Problem(uf, ub.Child("_nextParts"), "the choice unit of part " + Quoted(part->name()) + " leads nowhere; name at least one next part");
    else if (choice->NextPartsLength() >= 2 && choice->NextPartsLength() != choices)
        Problem(uf, ub.Child("_nextParts"), "has " + std::to_string(choice->NextPartsLength()) + " parts for " +
                                                std::to_string(choices) + " choices; give one part per choice, or a single part for all");
    // Outfits have no such shortcut: 3 choices need exactly 3 presets, and a single one is not
    // shared.
    if (const auto* skins = dynamic_cast<const SkinChangerUnit*>(choice)) {
        if (static_cast<int>(skins->_availableSkinPresets.size()) != choices)
            Problem(uf, ub.Child("_availableSkinPresets"), "has " + std::to_string(skins->_availableSkinPresets.size()) +
                                                               " outfits for " + std::to_string(choices) + " choices; give one per choice");
    }
}

void StoryContentLoader::Reader::CheckChapter(const Decl& d) {
    const auto* chapter = static_cast<const StoryChapter*>(d.asset);
    const JsonPath base = BaseOf(d);
    const JsonPath list = base.Child("_storyParts");
    const auto& parts = chapter->StoryParts();
    if (parts.empty() && d.json.Has("_storyParts")) Problem(d.file, list, "a chapter plays at least one part");
    std::unordered_map<std::string_view, size_t> seen;
    for (size_t i = 0; i < parts.size(); ++i) {
        // emplace keeps the first position, so in A, B, A, A both repeats, at 2 and 3, are
        // reported as already listed at 0.
        auto [it, fresh] = seen.emplace(parts[i]->name(), i);
        if (!fresh)
            Problem(d.file, list.Child(int64_t(i)), "the part " + Quoted(parts[i]->name()) + " is already listed at position " +
                                                        std::to_string(it->second) + "; saved progress needs every part name once");
    }
    // The alternatives of a choice part must stand directly after it, in the order of its next
    // parts. A choice at position 4 with three next parts needs them at 5, 6 and 7.
    for (size_t k = 0; k < parts.size(); ++k) {
        const StoryPart* part = parts[k];
        const VariantUnit* choice = part->Variable() ? part->GetVariantUnit() : nullptr;
        // A choice part with no choice unit or no next part is for CheckPart to report.
        if (!choice || choice->NextPartsLength() == 0) continue;
        const size_t alternatives = choice->NextPartsLength() == 1 ? 1 : static_cast<size_t>(choice->NextPartsLength());
        for (size_t j = 0; j < alternatives; ++j) {
            const StoryPart* expected = choice->_nextParts[j];
            const size_t at = k + 1 + j;
            // Running off the end counts as a mismatch. With 6 parts and a choice at 4 that has
            // two next parts, the second is missed at position 6, one past the last entry, where
            // it would have to be added.
            if (at >= parts.size() || parts[at] != expected) {
                Problem(d.file, list.Child(int64_t(std::min(at, parts.size()))),
                        "the choice part " + Quoted(part->name()) + " must be followed by its alternatives in order; expected " +
                            Quoted(expected->name()) + " here");
                // One part missing or out of place shifts those behind it, so only the first
                // mismatch is reported.
                break;
            }
            // No break here: the order is still right, so the remaining alternatives are checked
            // as well.
            if (expected->Variable() || expected->ForkPart())
                Problem(d.file, list.Child(int64_t(at)), "the alternative " + Quoted(expected->name()) +
                                                             " is played as a plain part; it cannot be a choice part or a fork part");
        }
    }
}
