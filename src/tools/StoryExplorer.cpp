/*
 * Walks the tree of choices of a book or chapter by replaying it from the start, once per distinct
 * sequence of picks. Explore resolves the target, plays each prefix of picks through StoryRunner
 * and queues the untried options that the run reveals. Summarise turns the tab-separated
 * transcript of a run into a Path, to which Explore adds the picks and the ending. Once the runs
 * are over, the part names they reached are set against the parts the chapters could play, and
 * Write prints the resulting Report.
 */
#include "tools/StoryExplorer.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "content/BookProgressData.h"
#include "content/ForkPart.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "content/VariantUnit.h"
#include "platform/core/Log.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/GameContent.h"
#include "scenes/SceneNames.h"
#include "tools/StoryRunner.h"

namespace StoryExplorer {

namespace {

// Every part a chapter can play: its list, the alternatives of its choices and the lines of
// its forks.
void Playable(const StoryPart* part, std::set<const StoryPart*>& out, std::vector<const StoryPart*>& order) {
    // Inserting before recursing ends the walk at a part already seen, so parts that lead back to
    // each other cannot loop. `out` answers membership, while `order` keeps the sequence of first
    // visits for a stable report.
    if (!part || !out.insert(part).second) return;
    order.push_back(part);
    if (const ForkPart* fork = part->ForkPart()) {
        Playable(fork->FirstLineFork(), out, order);
        Playable(fork->SecondLineFork(), out, order);
    }
    if (const VariantUnit* unit = part->Variable() ? part->GetVariantUnit() : nullptr)
        for (const StoryPart* next : unit->NextParts()) Playable(next, out, order);
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Text that does not start with a number, or one too large for int, leaves 0, because from_chars
// writes n only on success.
int Number(const std::string& text) {
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// An empty line gives no fields, and a tab at the very end adds no empty last field, so callers
// check the size before indexing.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    return fields;
}

}  // namespace

// Costs add up over the lines, whereas scene and wallet are overwritten, so the last of each
// stands. A choice has its price in the fourth field and an outfit in the third: "purchase",
// "outfit", "30" adds 30 crystals and one outfit. Lines of another kind, or with too few fields,
// are passed over.
Path Summarise(const std::string& transcript) {
    Path path;
    std::stringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f.empty()) continue;
        const std::string& kind = f[0];
        if (kind == "part" && f.size() >= 2) path.parts.push_back(f[1]);
        else if (kind == "scene" && f.size() >= 2) path.scene = f[1];
        else if (kind == "wallet" && f.size() >= 3 && f[1] == "crystals") path.crystalsLeft = Number(f[2]);
        else if (kind == "ad" && f.size() >= 2 && f[1] == "rewarded") ++path.ads;
        else if (kind == "purchase" && f.size() >= 4 && f[1] == "choice") path.crystals += Number(f[3]);
        else if (kind == "purchase" && f.size() >= 3 && f[1] == "outfit") {
            path.crystals += Number(f[2]);
            ++path.outfits;
        } else if (kind == "purchase" && f.size() >= 2 && f[1] == "chapter") ++path.tickets;
    }
    return path;
}

// A failed lookup returns before the language is switched or anything is played, leaving only
// `error` set.
bool Explore(const std::shared_ptr<GameContent>& content, const Options& options, Report& report, std::string& error) {
    std::vector<const StoryChapter*> chapters;
    const BookInformation* target = nullptr;
    std::string scene;
    // The loop stops at the first book that matches by name, slot or asset name.
    for (size_t b = 0; b < content->books().Books().size() && !target; ++b) {
        BookInformation& book = *content->books().Books()[b];
        const std::string slot = book.ProgressData() ? ConstantKeys::ToString(book.ProgressData()->Key()) : std::string();
        if (book.name() != options.target && slot != options.target && content->books().AssetName(b) != options.target) continue;
        target = &book;
        for (const GameContent::ChapterEntry& entry : content->Chapters())
            if (entry.book == &book && entry.chapter) chapters.push_back(entry.chapter);
        report.title = "book " + book.name() + " (" + slot + ", " + Plural(static_cast<int>(chapters.size()), "chapter", "chapters") + ")";
    }
    // Chapters are tried only when no book matched, so a book wins over a chapter scene of the
    // same name. For a chapter, `target` stays null and `scene` tells the runner where to play;
    // for a book it is the reverse.
    if (!target) {
        const GameContent::ChapterEntry* entry = content->FindChapter(options.target);
        if (!entry || !entry->chapter) {
            error = "no book or chapter is called \"" + options.target + "\"";
            return false;
        }
        chapters.push_back(entry->chapter);
        scene = entry->scene;
        report.title = "chapter " + entry->chapter->name();
    }

    // Texts in the transcripts are the language the game is played in.
    const std::string language = platform::LocalizationTable::CurrentLanguage();
    // The setting is global to the program, so the previous language is put back once the runs are
    // done.
    platform::LocalizationTable::SetCurrentLanguage(options.language);
    std::set<std::string> reached;
    std::set<std::string> errors;
    if (!options.transcripts.empty()) std::filesystem::create_directories(options.transcripts);
    {
        // Has to exist before the first run to catch its errors, and its entries are read before
        // this block ends its life.
        platform::LogCapture capture(platform::LogLevel::Error);
        StoryRunner runner(content);
        // Each prefix of picks is played once, the rest of its choices taking the first option;
        // its later choices then branch into the other options.
        std::vector<std::vector<int>> pending = {{}};
        while (!pending.empty()) {
            // Checked only while prefixes are waiting, so a tree with exactly maxPaths paths is
            // still reported as complete.
            if (options.maxPaths && report.paths.size() >= options.maxPaths) {
                report.complete = false;
                break;
            }
            std::vector<int> prefix = std::move(pending.back());
            pending.pop_back();
            StoryRunner::Run run = runner.Play(target, scene, prefix);
            // Branching starts after the prefix because the run that queued it has already queued
            // the alternatives to its earlier picks; starting at 0 would play paths twice. If the
            // first run takes {0, 0} where 2 and 3 options are offered, it queues {1}, {0, 2} and
            // {0, 1}. The last one in is played next, so the walk goes depth first with lower
            // options first.
            for (size_t j = prefix.size(); j < run.choices.size(); ++j)
                for (int o = run.options[j] - 1; o >= 1; --o) {
                    std::vector<int> next(run.choices.begin(), run.choices.begin() + static_cast<long>(j));
                    next.push_back(o);
                    pending.push_back(std::move(next));
                }
            Path path = Summarise(run.transcript);
            path.choices = run.choices;
            path.options = run.options;
            path.cameHome = run.cameHome;
            // The runner's reason is extended with the place: home if that was the last scene,
            // otherwise the last part played. With no part played, the reason stands alone.
            if (!run.cameHome) {
                path.stuckAt = run.stuckAt;
                if (path.scene == SceneNames::Home) path.stuckAt += " (at home)";
                else if (!path.parts.empty())
                    path.stuckAt += " (in part \"" + path.parts.back() + "\" of " + path.scene + ")";
                ++report.stuck;
            }
            // The closing line is added after Summarise has read the transcript, so it shows up in
            // the saved text only.
            path.transcript = run.transcript + (run.cameHome ? "home\n" : "stuck\t" + path.stuckAt + "\n");
            for (const std::string& part : path.parts) reached.insert(part);
            if (!options.transcripts.empty()) {
                // The path is not in the report yet, hence the + 1: the first file is path_1.txt,
                // matching "path 1" in what Write prints.
                std::ofstream out(std::filesystem::path(options.transcripts) /
                                  ("path_" + std::to_string(report.paths.size() + 1) + ".txt"));
                out << path.transcript;
            }
            // Moving the path empties it, so this comes after the uses of its parts and
            // transcript.
            report.paths.push_back(std::move(path));
        }
        // An error repeated on many paths is listed once, at the place where it was first logged.
        for (const platform::LogEntry& entry : capture.entries())
            if (entry.level == platform::LogLevel::Error && errors.insert(entry.text).second) report.errors.push_back(entry.text);
    }
    platform::LocalizationTable::SetCurrentLanguage(language);

    std::set<const StoryPart*> playable;
    std::vector<const StoryPart*> order;
    for (const StoryChapter* chapter : chapters)
        for (const StoryPart* part : chapter->StoryParts()) Playable(part, playable, order);
    // Parts are compared by name, so playing one part marks others of the same name as reached.
    // Those without units are left out of the list. After a stop at maxPaths, the list can include
    // parts that an unplayed path would reach.
    for (const StoryPart* part : order)
        if (!reached.count(part->name()) && !part->GetUnits().empty()) report.neverReached.push_back(part->name());
    return true;
}

// Paths are numbered from 1, but the choices are printed as stored, with 0 for the first option.
// Outfits are mentioned only when some were bought, and their price is already within the
// crystals.
void Write(const Report& report, std::ostream& out) {
    out << report.title << ": " << Plural(static_cast<int>(report.paths.size()), "path", "paths")
        << (report.complete ? "" : " (stopped at --max-paths; there are more)") << "\n";
    for (size_t i = 0; i < report.paths.size(); ++i) {
        const Path& path = report.paths[i];
        out << "path " << (i + 1) << ": choices";
        if (path.choices.empty()) out << " none";
        for (int c : path.choices) out << ' ' << c;
        out << "; " << Plural(path.crystals, "crystal", "crystals") << ", " << Plural(path.ads, "ad", "ads") << ", "
            << Plural(path.tickets, "ticket", "tickets");
        if (path.outfits) out << ", " << Plural(path.outfits, "outfit", "outfits");
        out << "; " << Plural(path.crystalsLeft, "crystal", "crystals") << " left";
        if (!path.cameHome) out << "; STUCK: " << path.stuckAt;
        else out << "; comes home";
        out << "\n";
    }
    out << "parts never reached: ";
    if (report.neverReached.empty()) out << "none";
    for (size_t i = 0; i < report.neverReached.size(); ++i) out << (i ? ", " : "") << report.neverReached[i];
    out << "\nstuck paths: " << report.stuck << "\nerrors logged: " << report.errors.size() << "\n";
    for (const std::string& e : report.errors) out << "  " << e << "\n";
}

}  // namespace StoryExplorer
