/*
 * Checks the story content for errors and warnings, and measures its texts by chapter and
 * language. Run loads the content, turns load problems into errors, and hands what was loaded to a
 * Checker. There WalkBooks goes first: its walk over the paths of each book fills the shared sets
 * and maps of reached parts, taken choices and fork reads that CheckParts and CheckForks then
 * consult. The other checks compare the content with the localization tables and the resource
 * folders. WriteText and WriteJson print the findings, while WriteStats works from the content and
 * the tables without them.
 */
#include "tools/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "content/AudioData.h"
#include "content/BackgroundSpineEffect.h"
#include "content/BackgroundsData.h"
#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/ReachableParts.h"
#include "content/SkinChangerUnit.h"
#include "content/SkinDataBase.h"
#include "content/SkinPreset.h"
#include "content/StoryChapter.h"
#include "content/StoryContent.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"
#include "platform/store/Json.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/Resources.h"
#include "scenes/GameContent.h"
#include "scenes/MenuClips.h"
#include "story/Bubble.h"
#include "tools/StoryWalk.h"
#include "tools/TextFit.h"

using platform::LocalizationTable;
using platform::Resources;

namespace ContentCheck {

namespace {

// A check walks at most this many paths of a book; a larger book is reported as such.
constexpr size_t kMaxPathsChecked = 100000;

std::string Quoted(std::string_view s) { return Resources::Printable(s); }

class Checker {
public:
    Checker(GameContent& content, std::vector<Finding>& findings) : content_(content), findings_(findings) {}

    // WalkBooks must run before CheckParts and CheckForks. With reached_ empty, every part of a
    // listed chapter would be reported as unreached, and with forkReads_ empty no fork would be
    // reported as always taking its second line.
    void Run() {
        WalkBooks();
        CheckParts();
        CheckChapters();
        CheckForks();
        CheckLocalization();
        CheckFiles();
        TextFit::Check(content_, [this](ContentProblem p) { Warn(std::move(p)); });
    }

private:
    void Add(Severity severity, ContentProblem p) { findings_.push_back({severity, std::move(p)}); }
    void Warn(ContentProblem p) { Add(Severity::Warning, std::move(p)); }

    // The place of an asset, with `field` after its pointer.
    ContentProblem At(const void* asset, const std::string& field, std::string message) const {
        // When no place is known, the finding still goes out under "Story", with `field` dropped,
        // so the message is not lost.
        const auto* place = content_.PlaceOf(asset);
        if (!place) return {"Story", "", std::move(message)};
        return {place->file, place->pointer + field, std::move(message)};
    }

    // Pairs the price of a choice with the lowest balance seen at it over the walked paths; on
    // some path the choice is out of reach when worstBalance < price.
    struct PaidChoice {
        int worstBalance = 0;
        int price = 0;
    };

    void WalkBooks() {
        const auto& books = content_.books().Books();
        for (const auto& book : books) {
            const auto chapters = StoryWalk::BookChapters(content_, *book);
            if (chapters.empty()) continue;
            const int bought = StoryWalk::StartBoughtChapter(*book);
            // Many paths can run into the same dead end, so the reasons already given are
            // remembered and each distinct `why` makes one error per book.
            std::set<std::string> stuckReported;
            const bool whole = StoryWalk::WalkAll(chapters, bought, kMaxPathsChecked, [&](const StoryWalk::Path& path) {
                for (const StoryWalk::Step& step : path.steps) Visit(step);
                CheckFades(path);
                if (path.stuck && stuckReported.insert(path.steps.back().why).second) {
                    // The reason sits on the path's last step, which need not be a part, so the
                    // error is placed at the last part entered before it.
                    const StoryWalk::Step* lastPart = nullptr;
                    for (const auto& step : path.steps)
                        if (step.kind == StoryWalk::Step::Kind::Part) lastPart = &step;
                    Add(Severity::Error, At(lastPart ? static_cast<const void*>(lastPart->part) : nullptr, "",
                                            "a path of book " + Quoted(book->name()) + " gets stuck: " + path.steps.back().why));
                }
            });
            // After a walk cut off at the limit, the findings that say "no path" speak only for
            // the paths walked.
            if (!whole)
                Warn({std::string(GameContent::BooksFile), "", "book " + Quoted(book->name()) + " has more than " +
                                                                   std::to_string(kMaxPathsChecked) +
                                                                   " paths; only that many were checked"});
        }
        // The findings below wait until all books are walked, because a unit can be met on many
        // paths and its worst balance is known only at the end.
        for (const auto& [unit, next] : darkAfter_)
            Add(Severity::Error, At(unit, "/_fadeIn",
                                    "the unit fades to black, but on some path the unit after it, " + Quoted(next->name()) +
                                        ", has no \"_fadeOut\": the screen stays black and the story is stuck"));
        for (const auto& [unit, paid] : outfits_)
            if (paid.worstBalance < paid.price)
                Warn(At(unit, "/_availableSkinPresets",
                        "no outfit of this choice is within reach: the cheapest costs " + std::to_string(paid.price) +
                            " crystals, but on some path a new player holds only " + std::to_string(paid.worstBalance) +
                            " when it is offered, and cannot go on"));
        for (const auto& [key, paid] : paid_) {
            // A balance equal to the price is enough: with a price of 20, holding 20 crystals
            // raises nothing and holding 19 does.
            if (paid.worstBalance >= paid.price) continue;
            const auto [unit, index] = key;
            Warn(At(unit, "/_price/" + std::to_string(index),
                    "the choice " + Quoted(unit->GetPhrase(index)) + " costs " + std::to_string(paid.price) +
                        " crystals, but on some path a new player holds only " + std::to_string(paid.worstBalance) +
                        " when it is offered"));
        }
    }

    // What the cheapest outfit of the choice costs a new player (the wardrobe's price).
    static int CheapestOutfit(const SkinChangerUnit& unit) {
        // The value -1 means no price yet. Prices of 30 and 50 followed by a missing preset give
        // 30, 30 and then 0, since a missing preset counts as free; a negative price is raised to
        // 0. With no outfits at all, the closing max turns -1 into 0.
        int cheapest = -1;
        for (int i = 0; i < unit.Lenght(); ++i) {
            const auto* preset = unit.GetSkinPreset(i);
            const int price = preset ? std::max(0, preset->Price()) : 0;
            cheapest = cheapest < 0 ? price : std::min(cheapest, price);
        }
        return std::max(0, cheapest);
    }

    // A unit that ends in black needs the unit played after it to bring the picture back; the
    // way home after a chapter's last unit fades by itself.
    void CheckFades(const StoryWalk::Path& path) {
        // `last` carries over from part to part, so a dark unit that ends one part is compared
        // with the first unit of the next. A chapter boundary clears it, so units of different
        // chapters are not compared.
        const StoryUnit* last = nullptr;
        for (const StoryWalk::Step& step : path.steps) {
            if (step.kind == StoryWalk::Step::Kind::ChapterEnd || step.kind == StoryWalk::Step::Kind::Chapter) last = nullptr;
            if (step.kind != StoryWalk::Step::Kind::Part) continue;
            for (const StoryUnit* unit : step.part->GetUnits()) {
                // Only the first unlit follower of a unit is kept; another path with a different
                // follower adds no second error.
                if (last && last->FadeIn() && !unit->FadeOut()) darkAfter_.try_emplace(last, unit);
                last = unit;
            }
        }
    }

    void Visit(const StoryWalk::Step& step) {
        using Kind = StoryWalk::Step::Kind;
        // A fork step also names a part, so a part met only that way is not reported as unreached.
        if (step.kind == Kind::Part || step.kind == Kind::Fork) reached_.insert(step.part);
        if (step.kind == Kind::Choice) {
            if (step.choice.next) chosen_.insert(step.choice.next);
            // An outfit choice is tracked as a whole by its cheapest outfit, apart from the price
            // of the single choice handled below; one step can enter both maps.
            if (const auto* outfits = dynamic_cast<const SkinChangerUnit*>(step.choice.unit)) {
                // The price is fixed by the first visit and later visits can only lower the
                // balance. Offered at 50, then 20, then 35 crystals, the unit keeps 20 and is
                // reported if its cheapest outfit costs more than that.
                auto [it, fresh] = outfits_.try_emplace(outfits, PaidChoice{step.choice.balanceBefore, CheapestOutfit(*outfits)});
                if (!fresh) it->second.worstBalance = std::min(it->second.worstBalance, step.choice.balanceBefore);
            }
            if (step.choice.price > 0) {
                auto [it, fresh] = paid_.try_emplace({step.choice.unit, step.choice.index},
                                                     PaidChoice{step.choice.balanceBefore, step.choice.price});
                if (!fresh) it->second.worstBalance = std::min(it->second.worstBalance, step.choice.balanceBefore);
            }
        }
        if (step.kind == Kind::Fork) {
            auto& read = forkReads_[step.fork.fork];
            read.reached = true;
            // One path that has the value written is enough to keep the fork out of the report in
            // CheckForks, whatever the other paths do.
            read.written = read.written || step.fork.written;
        }
    }

    void CheckParts() {
        // Parts of chapters no book lists are named with their chapter.
        std::set<const StoryPart*> unlisted;
        // The parts of an unlisted chapter are set aside because CheckChapters gives one warning
        // for the chapter, instead of one for each of its parts here.
        for (const StoryChapter* chapter : content_.story().Chapters())
            if (!content_.FindChapter(chapter->name()))
                for (const StoryPart* part : chapter->StoryParts()) unlisted.insert(part);
        for (const StoryPart* part : content_.story().Parts())
            if (!reached_.count(part) && !unlisted.count(part))
                Warn(At(part, "", "no path of any book reaches the part " + Quoted(part->name())));
        // A choice unit offers its choices only as the first unit of a choice part; anywhere
        // else its alternatives are never chosen.
        std::set<const VariantUnit*> seen;
        for (const StoryPart* part : content_.story().Parts()) {
            if (!reached_.count(part)) continue;
            for (const StoryUnit* member : part->GetUnits()) {
                const auto* unit = dynamic_cast<const VariantUnit*>(member);
                // A unit can sit in more than one part; `seen` lets only the first reached part
                // judge it, so its alternatives are reported once.
                if (!unit || !seen.insert(unit).second) continue;
                const bool offered = part->Variable() && part->GetVariantUnit() == unit;
                for (size_t i = 0; i < unit->NextParts().size(); ++i) {
                    const StoryPart* next = unit->NextParts()[i];
                    // chosen_ holds the parts that some choice led to, whichever unit offered it,
                    // so an alternative also counts as taken when a choice of another unit leads
                    // there.
                    if (!next || chosen_.count(next)) continue;
                    Warn(At(unit, "/_nextParts/" + std::to_string(i),
                            "no choice leads to the alternative " + Quoted(next->name()) +
                                (offered ? " on any path"
                                         : ": the unit is not the first unit of a choice part (\"_variable\"), so its "
                                           "choices are read as phrases")));
                }
            }
        }
    }

    void CheckChapters() {
        for (const StoryChapter* chapter : content_.story().Chapters())
            if (!content_.FindChapter(chapter->name()))
                Warn(At(chapter, "", "no book lists the chapter " + Quoted(chapter->name()) + "; no player will read it"));
    }

    void CheckForks() {
        // The keys are gathered from all forks, including those no path reaches, so a value is
        // reported as unread only when no fork at all has its key.
        std::set<ConstantKeys::StoryVariantKeys> read;
        for (const ForkPart* fork : content_.story().Forks()) read.insert(fork->Key());
        for (const ForkPart* fork : content_.story().Forks()) {
            auto it = forkReads_.find(fork);
            // An unreached fork says nothing about whether its value gets written, so it is passed
            // over; only a reached fork whose value no path wrote is reported.
            if (it == forkReads_.end() || !it->second.reached || it->second.written) continue;
            Warn(At(fork, "/_key",
                    "the fork reads " + ConstantKeys::ToString(fork->Key()) +
                        ", which no part before it writes on any path; it always takes its second line " +
                        Quoted(fork->SecondLineFork() ? fork->SecondLineFork()->name() : std::string())));
        }
        for (const ForkData* data : content_.story().ForkValues())
            if (!read.count(data->Key()))
                Warn(At(data, "/_key", "the value of " + ConstantKeys::ToString(data->Key()) + " is written but no fork reads it"));
    }

    void CheckLocalization() {
        // Every key the story and the books use, with who uses it (the first one is enough).
        std::map<std::string, std::pair<const void*, std::string>> used;
        // try_emplace keeps the first user of a key, so the place given for an empty text depends
        // on the order of Units().
        for (const StoryUnit* unit : content_.story().Units()) {
            for (size_t i = 0; i < unit->LocalizationKeys.size(); ++i)
                if (!unit->LocalizationKeys[i].empty())
                    used.try_emplace(unit->LocalizationKeys[i], unit, "/LocalizationKeys/" + std::to_string(i));
            if (const auto* choice = dynamic_cast<const VariantUnit*>(unit))
                if (!choice->PushUpLocalizationKey().empty())
                    used.try_emplace(choice->PushUpLocalizationKey(), unit, "/_pushUpLocalizationKey");
            const std::string speaker(Bubble::FindNameToView(unit->Character()));
            if (!speaker.empty()) used.try_emplace(speaker, unit, "/_character");
        }
        // Book keys are kept apart from `used` because their place is the books file with a
        // pointer built here from the asset name, not one looked up through At.
        std::map<std::string, std::string> bookKeys;
        const BookCatalogue& books = content_.books();
        for (size_t b = 0; b < books.Books().size(); ++b) {
            const std::string at = "/BookInformation/" + books.AssetName(b);
            if (!books.Books()[b]->NameKey().empty()) bookKeys.emplace(books.Books()[b]->NameKey(), at + "/_nameKey");
            if (!books.Books()[b]->DescriptionKey().empty())
                bookKeys.emplace(books.Books()[b]->DescriptionKey(), at + "/_descriptionKey");
        }
        const auto languages = ConstantKeys::NamesOf<ConstantKeys::Languages>().names;
        // Only a text that is present but blank is reported: both an empty string and one of
        // spaces and tabs give npos. A key for which Text returns nothing is passed over.
        auto empty = [&](const std::string& key, auto report) {
            for (std::string_view language : languages) {
                auto text = LocalizationTable::Text(language, key);
                if (text && text->find_first_not_of(" \t\r\n") == std::string::npos) report(std::string(language));
            }
        };
        // Each entry by name: a lambda may not capture a structured binding in every compiler.
        for (const auto& entry : used) {
            const auto& key = entry.first;
            const auto& user = entry.second;
            empty(key, [&](const std::string& language) {
                Add(Severity::Error, At(user.first, user.second, "the text " + Quoted(key) + " is empty in " + language));
            });
        }
        for (const auto& entry : bookKeys) {
            const auto& key = entry.first;
            const auto& at = entry.second;
            empty(key, [&](const std::string& language) {
                Add(Severity::Error, {std::string(GameContent::BooksFile), at, "the text " + Quoted(key) + " is empty in " + language});
            });
        }

        // The tables win over a unit's own Phrases; one that says something else misleads
        // whoever reads the story file.
        for (const StoryUnit* unit : content_.story().Units())
            for (size_t i = 0; i < unit->Phrases.size() && i < unit->LocalizationKeys.size(); ++i) {
                // Phrases and keys are paired by index while both lists last: three phrases with
                // two keys give two comparisons.
                const std::string& phrase = unit->Phrases[i];
                const std::string& key = unit->LocalizationKeys[i];
                if (phrase.empty() || key.empty()) continue;
                // One language with the same text is enough to accept the phrase, so a phrase
                // written in a language other than EN raises nothing as long as that language's
                // table matches it.
                bool same = false;
                for (std::string_view language : languages) {
                    auto text = LocalizationTable::Text(language, key);
                    same = same || (text && *text == phrase);
                }
                auto shown = LocalizationTable::Text("EN", key);
                // The warning quotes the EN text, so it is left out when there is none.
                if (!same && shown)
                    Warn(At(unit, "/Phrases/" + std::to_string(i),
                            "the phrase " + Quoted(phrase) + " is never shown: the game shows the text of " + Quoted(key) +
                                " from the tables (" + Quoted(*shown) + " in EN)"));
            }

        // Speaker names are looked up by character, so every character's name row is in use;
        // the interface table is read by the game's own screens.
        std::set<std::string> speakers;
        for (std::string_view name : ConstantKeys::AllNames<ConstantKeys::Characters>()) {
            ConstantKeys::Characters who{};
            if (ConstantKeys::TryParse(name, who)) speakers.insert(std::string(Bubble::FindNameToView(who)));
        }
        for (const LocalizationTable::Row& row : LocalizationTable::Rows()) {
            // The comparison uses the bare file name, so the folder the tables sit in does not
            // matter.
            const std::string file = std::filesystem::path(row.file).filename().string();
            if (file == "Interface.csv" || file == "Menus.csv") continue;
            if (used.count(row.key) || bookKeys.count(row.key) || speakers.count(row.key)) continue;
            Warn({row.file, "line " + std::to_string(row.line), "no unit, choice, prompt, name or book uses the text " + Quoted(row.key)});
        }
    }

    // Names are compared whole, so each entry of usedFiles needs its folder and extension in the
    // form List returns, as in "Effects/" + name + ".json".
    void Unused(const std::string& folder, const std::vector<std::string>& extensions, const std::set<std::string>& usedFiles,
                const std::string& what) {
        for (const std::string& extension : extensions)
            for (const std::string& file : Resources::List(folder, extension))
                if (!usedFiles.count(file)) Warn({file, "", "nothing in the content uses this " + what});
    }

    void CheckFiles() {
        const StoryContent& story = content_.story();
        std::set<std::string> backgrounds, clips, skins, books, effects;
        for (const BackgroundsData* list : story.BackgroundLists())
            for (const std::string& name : list->Bg()) backgrounds.insert("Backgrounds/" + name + ".png");
        for (const StoryUnit* unit : story.Units())
            if (!unit->UnitBackground.empty()) backgrounds.insert("Backgrounds/" + unit->UnitBackground + ".png");
        for (const AudioData* list : story.ClipLists())
            for (const std::string& clip : list->Clips()) {
                // Clips are named without an extension, so both forms are entered and whichever
                // file exists is found in the set.
                clips.insert("Audio/" + clip + ".ogg");
                clips.insert("Audio/" + clip + ".wav");
            }
        for (const auto* base : story.SkinDataBases())
            for (const auto& skin : base->Data())
                if (!skin.Preview().empty()) skins.insert(skin.Preview());
        for (const auto& book : content_.books().Books()) {
            // Book and outfit pictures go in unchanged, so the content must give them as full
            // resource paths, unlike the names completed above.
            books.insert(book->BookSprite());
            books.insert(book->LoadingSprite());
            for (const std::string& label : book->LabelSprites()) books.insert(label);
        }
        for (const BackgroundSpineEffect* effect : story.SpineEffects()) effects.insert("Effects/" + effect->Effect() + ".json");
        Unused("Backgrounds", {".png", ".jpg"}, backgrounds, "background picture");
        // The menu clips must join the set before the Audio folder is compared, or files that only
        // the menus use would be reported.
        for (std::string_view clip : MenuClips::All) {  // the menus play these
            clips.insert("Audio/" + std::string(clip) + ".ogg");
            clips.insert("Audio/" + std::string(clip) + ".wav");
        }
        Unused("Audio", {".ogg", ".wav"}, clips, "clip");
        Unused("Skins", {".png"}, skins, "outfit picture");
        Unused("Books", {".png"}, books, "book picture");
        Unused("Effects", {".json"}, effects, "effect template");
    }

    struct ForkUse {
        bool reached = false;
        bool written = false;
    };

    // Both this and the findings list are references, so they must outlive the Checker;
    // CheckLoaded meets this by using a temporary one.
    GameContent& content_;
    std::vector<Finding>& findings_;
    std::set<const StoryPart*> reached_;
    std::set<const StoryPart*> chosen_;
    // Keyed by unit and choice index, so two priced choices of one unit keep separate balances.
    std::map<std::pair<const VariantUnit*, int>, PaidChoice> paid_;
    std::map<const ForkPart*, ForkUse> forkReads_;
    std::map<const StoryUnit*, const StoryUnit*> darkAfter_;
    std::map<const SkinChangerUnit*, PaidChoice> outfits_;  // the worst balance, and the cheapest outfit  // a unit ending in black, and one that follows it unlit
};

const char* NameOf(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

}  // namespace

std::vector<Finding> Run() {
    std::vector<Finding> findings;
    std::vector<ContentProblem> problems;
    // Load may return null, and then only its problems are reported, all as errors. Content that
    // did load is checked even when loading also gave problems.
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    for (ContentProblem& p : problems) findings.push_back({Severity::Error, std::move(p)});
    if (content) CheckLoaded(*content, findings);
    return findings;
}

// Findings are appended, so what the caller already has in the list stays.
void CheckLoaded(GameContent& content, std::vector<Finding>& findings) { Checker(content, findings).Run(); }

namespace {

// Counts the steps from blank into word: "Hi,  you" has two, and leading, trailing or doubled
// blanks add none. Only the four characters tested here separate words, so a text written without
// them counts as one word.
size_t Words(std::string_view text) {
    size_t words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// The keys a chapter can show, each once, in the order its parts are met.
std::vector<std::string> ChapterKeys(const StoryChapter& chapter) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    auto add = [&](const std::string& key) {
        if (!key.empty() && seen.insert(key).second) keys.push_back(key);
    };
    // Speaker names are not among these keys, so WriteStats does not count them.
    for (const StoryPart* part : ReachableParts(chapter.StoryParts()))
        for (const StoryUnit* unit : part->GetUnits()) {
            for (const std::string& key : unit->LocalizationKeys) add(key);
            if (const auto* choice = dynamic_cast<const VariantUnit*>(unit)) add(choice->PushUpLocalizationKey());
        }
    return keys;
}

}  // namespace

void WriteStats(const GameContent& content, std::ostream& out) {
    const auto languages = ConstantKeys::NamesOf<ConstantKeys::Languages>().names;
    struct Same {
        std::string chapter, key, language, other, text;
    };
    // Both lists are filled during the loop and written after it, so the chapter table comes out
    // in one block. A key that two chapters share is counted in each of them.
    std::vector<Same> same;
    std::vector<Same> missing;
    out << "chapter\tlanguage\ttexts\twords\tmissing\tsame as another language\n";
    for (const GameContent::ChapterEntry& entry : content.Chapters()) {
        if (!entry.chapter) continue;
        const std::vector<std::string> keys = ChapterKeys(*entry.chapter);
        for (std::string_view language : languages) {
            size_t texts = 0, words = 0, absent = 0, copied = 0;
            for (const std::string& key : keys) {
                const auto text = LocalizationTable::Text(language, key);
                // A blank text counts as missing, like one that is not there at all, and skips the
                // comparison below, so two blank texts do not count as copies.
                if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
                    ++absent;
                    missing.push_back({entry.scene, key, std::string(language), "", ""});
                    continue;
                }
                ++texts;
                words += Words(*text);
                for (std::string_view other : languages) {
                    if (other == language) continue;
                    const auto theirs = LocalizationTable::Text(other, key);
                    if (theirs && *theirs == *text) {
                        ++copied;
                        same.push_back({entry.scene, key, std::string(language), std::string(other), *text});
                        // A text counts at most once per language, but on each side: a name
                        // spelled the same in three languages adds one to the last column of all
                        // three rows.
                        break;
                    }
                }
            }
            out << entry.scene << "\t" << language << "\t" << texts << "\t" << words << "\t" << absent << "\t" << copied
                << "\n";
        }
    }
    for (const Same& m : missing) out << "missing\t" << m.chapter << "\t" << m.key << "\t" << m.language << "\n";
    for (const Same& s : same)
        out << "same\t" << s.chapter << "\t" << s.key << "\t" << s.language << " = " << s.other << "\t" << Quoted(s.text)
            << "\n";
}

void WriteText(const std::vector<Finding>& findings, std::ostream& out) {
    for (const Finding& f : findings) out << NameOf(f.severity) << ": " << f.problem.ToString() << "\n";
}

void WriteJson(const std::vector<Finding>& findings, std::ostream& out) {
    platform::Json list = platform::Json::array();
    for (const Finding& f : findings)
        list.push_back({{"severity", NameOf(f.severity)},
                        {"file", f.problem.file},
                        {"place", f.problem.pointer},
                        {"message", f.problem.message}});
    // The output is indented by two and keeps non-ASCII characters unescaped. The `replace`
    // handler substitutes invalid UTF-8, where the strict default would throw and no list would be
    // written.
    out << list.dump(2, ' ', false, platform::Json::error_handler_t::replace) << "\n";
}

}  // namespace ContentCheck
