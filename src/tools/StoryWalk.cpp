/*
 * Works out the paths through a story from its content alone, keeping count of crystals, tickets,
 * ads and outfits on the way. Walk starts from an empty preferences store and lets one Walker play
 * the chapters in turn, so fork values and crystals carry over from chapter to chapter. The Walker
 * appends each event to the Path as a step, and a dead end stops the walk there. WalkAll calls
 * Walk again and again, using the choices of each finished path to find the ones still to play.
 */
#include "tools/StoryWalk.h"

#include <algorithm>

#include "content/BookInformation.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "content/VariantUnit.h"
#include "foundation/ChoiceKinds.h"
#include "foundation/StoredKeys.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/GameContent.h"

using platform::PlayerPrefs;

namespace StoryWalk {

namespace {

class Walker {
public:
    Walker(const std::vector<int>& choices, Path& path) : choices_(choices), path_(path) {}

    int crystals = Wallet::StartCrystals;
    // Kept beside the store so that a fork step can tell whether its key was set on this path or
    // is merely being read at its default.
    std::set<ConstantKeys::StoryVariantKeys> written;

    // Writes the part's fork value and resolves its fork; returns the part to play.
    const StoryPart* Enter(const StoryPart* part) {
        // The value must be stored before the fork below is resolved, so that a part which both
        // writes a key and forks on it sees its own value.
        if (const ForkData* data = part->ForkData()) {
            PlayerPrefs::SetInt(StoredKeys::ForkValue.For(ConstantKeys::ToString(data->Key())), data->Value());
            written.insert(data->Key());
        }
        const ForkPart* fork = part->ForkPart();
        if (!fork) return part;
        Step step;
        step.kind = Step::Kind::Fork;
        step.part = part;
        step.fork.part = part;
        step.fork.fork = fork;
        step.fork.written = written.count(fork->Key()) > 0;
        step.fork.line = fork->FinishFork();
        path_.steps.push_back(step);
        return step.fork.line ? step.fork.line : part;
    }

    // Plays a part; false when the story cannot go on from it.
    bool Play(const StoryPart* part) {
        Step step;
        step.kind = Step::Kind::Part;
        step.part = part;
        path_.steps.push_back(step);
        if (part->GetUnits().empty()) return Stuck("the part \"" + part->name() + "\" has no unit to show");
        return true;
    }

    bool Stuck(std::string why) {
        Step step;
        step.kind = Step::Kind::Stuck;
        step.why = std::move(why);
        path_.steps.push_back(step);
        path_.stuck = true;
        return false;
    }

    int NextChoice(int options) {
        const size_t at = path_.choices.size();
        int pick = at < choices_.size() ? choices_[at] : 0;
        if (pick < 0 || pick >= options) pick = 0;
        path_.choices.push_back(pick);
        path_.options.push_back(options);
        return pick;
    }

    // One chapter: false when it got stuck.
    bool PlayChapter(const ChapterRun& run) {
        // A copy, because alternatives that were not chosen are struck from it; the chapter's own
        // list has to stay whole for the next path.
        std::vector<const StoryPart*> list = run.chapter->StoryParts();
        std::vector<const StoryPart*> variants;
        int index = -1;
        for (;;) {
            ++index;
            if (index >= static_cast<int>(list.size())) return true;
            const StoryPart* part = list[static_cast<size_t>(index)];
            if (!part) return Stuck("part " + std::to_string(index) + " of the chapter is missing");
            const VariantUnit* unit = part->Variable() ? part->GetVariantUnit() : nullptr;
            variants.clear();
            if (unit) {
                // Either way the list is indexed by option. A single next part is repeated once
                // per option, so whichever is picked leads to it and nothing gets struck later.
                if (unit->NextPartsLength() < 2)
                    for (int i = 0; i < unit->Lenght(); ++i) variants.push_back(unit->GetNextPart(0));
                else
                    for (int i = 0; i < unit->NextPartsLength(); ++i) variants.push_back(unit->GetNextPart(i));
            }
            const StoryPart* played = Enter(part);
            if (!Play(played)) return false;
            // Choices are offered only by a choice part's own first unit.
            if (!unit || played != part) continue;
            if (unit->Lenght() == 0) return Stuck("the choice of part \"" + part->name() + "\" offers nothing to choose");
            Step step;
            step.kind = Step::Kind::Choice;
            step.part = part;
            ChoiceTaken& c = step.choice;
            c.part = part;
            c.unit = unit;
            c.options = unit->Lenght();
            c.index = NextChoice(c.options);
            c.kind = unit->GetButtonType(c.index);
            const ChoiceKind& kind = ChoiceKinds::Of(c.kind);
            c.price = kind.CrystalsFor(PriceIfListed(*unit, c.index));
            c.balanceBefore = crystals;
            if (kind.counted == ChoiceKind::Counted::Ads) ++path_.ads;
            if (kind.counted == ChoiceKind::Counted::Outfits) ++path_.outfits;
            // The balance may go below zero, and the walk goes on regardless. Holding 20 at a
            // price of 30 records a shortfall of 10 and leaves -10; max keeps the largest
            // shortfall so far.
            if (c.price > 0) {
                path_.crystals += c.price;
                path_.shortfall = std::max(path_.shortfall, c.price - crystals);
                crystals -= c.price;
            }
            const bool known = c.index < static_cast<int>(variants.size()) && variants[static_cast<size_t>(c.index)];
            c.next = known ? variants[static_cast<size_t>(c.index)] : nullptr;
            path_.steps.push_back(step);
            if (!known) continue;  // the list goes on with the part now at this place
            // Steps onto the place of the alternative, which relies on the alternatives standing
            // right after the choice part. With the list A, B, C, D, E and B offering C or D,
            // picking D moves index from 1 to 2 and plays D. Striking C then leaves A, B, D, E, so
            // index 2 is D and the loop goes on with E.
            ++index;
            const StoryPart* chosen = c.next;
            if (!Play(Enter(chosen))) return false;
            for (const StoryPart* other : variants)
                if (other != chosen) std::erase(list, other);
        }
    }

private:
    // Prices are optional for choices that are not bought; GetPrice logs outside the list.
    static int PriceIfListed(const VariantUnit& unit, int index) {
        return index < static_cast<int>(unit.Prices().size()) ? unit.Prices()[static_cast<size_t>(index)] : 0;
    }

    const std::vector<int>& choices_;
    Path& path_;
};

}  // namespace

Path Walk(const std::vector<ChapterRun>& chapters, int startBoughtChapter, const std::vector<int>& choices) {
    PlayerPrefs::DeleteAll();
    Path path;
    Walker walker(choices, path);
    for (size_t i = 0; i < chapters.size(); ++i) {
        const ChapterRun& run = chapters[i];
        Step start;
        start.kind = Step::Kind::Chapter;
        start.chapter = run.chapter;
        start.chapterNumber = run.number;
        path.steps.push_back(start);
        // Chapter numbers start at 0: with startBoughtChapter 0, chapters 0, 1 and 2 cost two
        // tickets.
        if (run.number > startBoughtChapter) ++path.tickets;
        if (!walker.PlayChapter(run)) return path;
        Step end;
        end.kind = Step::Kind::ChapterEnd;
        end.chapter = run.chapter;
        end.chapterNumber = run.number;
        path.steps.push_back(end);
        // Added after the chapter's last choice, so the reward can pay only for choices in later
        // chapters.
        walker.crystals += ConstantKeys::GlobalKeys::ChapterReward;
    }
    path.cameHome = true;
    return path;
}

bool WalkAll(const std::vector<ChapterRun>& chapters, int startBoughtChapter, size_t maxPaths,
             const std::function<void(const Path&)>& visit) {
    // Each prefix of picks is played once, the rest of its choices taking the first option; its
    // later choices then branch into the other options.
    std::vector<std::vector<int>> pending = {{}};
    size_t played = 0;
    // With two choices of two options each, the empty prefix plays 0,0 and leaves {1} and {0,1}
    // pending. {0,1} is played next and adds nothing; {1} plays 1,0 and adds {1,1}. Branching
    // starts at prefix.size() because earlier places were already branched by the path that made
    // the prefix, which is what keeps a path from being played twice.
    while (!pending.empty()) {
        if (maxPaths && played >= maxPaths) return false;
        std::vector<int> prefix = std::move(pending.back());
        pending.pop_back();
        Path path = Walk(chapters, startBoughtChapter, prefix);
        ++played;
        // Pushed so that the next one played differs at the last choice first.
        for (size_t j = prefix.size(); j < path.choices.size(); ++j)
            for (int o = path.options[j] - 1; o >= 1; --o) {
                std::vector<int> next(path.choices.begin(), path.choices.begin() + static_cast<long>(j));
                next.push_back(o);
                pending.push_back(std::move(next));
            }
        // The path lives only until the end of this turn, so a visitor copies whatever it wants to
        // keep.
        visit(path);
    }
    return true;
}

std::vector<ChapterRun> BookChapters(const GameContent& content, const BookInformation& book) {
    std::vector<ChapterRun> runs;
    for (const GameContent::ChapterEntry& entry : content.Chapters())
        if (entry.book == &book && entry.chapter) runs.push_back({entry.chapter, entry.number});
    return runs;
}

// Wipes the preferences store and reloads the book from it, so the number is the one a new player
// gets. The book object is left in that fresh state.
int StartBoughtChapter(BookInformation& book) {
    PlayerPrefs::DeleteAll();
    book.LoadProgress();
    return book.BuyedChapterNumber();
}

}  // namespace StoryWalk
