#include "tools/StoryExplorer.h"

#include <filesystem>
#include <fstream>
#include <set>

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
#include "story/Bubble.h"

namespace StoryExplorer {

namespace {

std::string TextOf(const StoryUnit& unit, int index, const std::string& language) {
    if (index < static_cast<int>(unit.LocalizationKeys.size()))
        if (auto text = platform::LocalizationTable::Text(language, unit.LocalizationKeys[static_cast<size_t>(index)]))
            if (!text->empty()) return *text;
    return unit.GetPhrase(index);
}

std::string KeyText(const std::string& key, const std::string& language) {
    auto text = platform::LocalizationTable::Text(language, key);
    return text ? *text : key;
}

// Every part a chapter can play: its list, the alternatives of its choices and the lines of
// its forks.
void Playable(const StoryPart* part, std::set<const StoryPart*>& out, std::vector<const StoryPart*>& order) {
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

}  // namespace

bool Explore(GameContent& content, const Options& options, Report& report, std::string& error) {
    std::vector<StoryWalk::ChapterRun> runs;
    int bought = 0;
    for (size_t b = 0; b < content.books().Books().size() && runs.empty(); ++b) {
        BookInformation& book = *content.books().Books()[b];
        const std::string slot = book.ProgressData() ? ConstantKeys::ToString(book.ProgressData()->Key()) : std::string();
        if (book.name() != options.target && slot != options.target && content.books().AssetName(b) != options.target) continue;
        runs = StoryWalk::BookChapters(content, book);
        bought = StoryWalk::StartBoughtChapter(book);
        report.title = "book " + book.name() + " (" + slot + ", " + Plural(static_cast<int>(runs.size()), "chapter", "chapters") + ")";
    }
    if (runs.empty()) {
        const GameContent::ChapterEntry* entry = content.FindChapter(options.target);
        const StoryChapter* chapter = entry ? entry->chapter : content.story().FindChapter(options.target);
        if (!chapter) {
            error = "no book or chapter is called \"" + options.target + "\"";
            return false;
        }
        runs.push_back({chapter, entry ? entry->number : 0});
        bought = entry ? StoryWalk::StartBoughtChapter(*entry->book) : 0;
        report.title = "chapter " + chapter->name();
    }

    std::set<const StoryPart*> reached;
    platform::LogCapture capture(platform::LogLevel::Error);
    std::set<std::string> errors;
    if (!options.transcripts.empty()) std::filesystem::create_directories(options.transcripts);
    report.complete = StoryWalk::WalkAll(runs, bought, options.maxPaths, [&](const StoryWalk::Path& path) {
        report.paths.push_back(path);
        if (path.stuck) ++report.stuck;
        for (const StoryWalk::Step& step : path.steps)
            if (step.part) reached.insert(step.part);
        if (!options.transcripts.empty()) {
            std::ofstream out(std::filesystem::path(options.transcripts) / ("path_" + std::to_string(report.paths.size()) + ".txt"));
            WriteTranscript(path, options.language, out);
        }
    });
    for (const platform::LogEntry& entry : capture.entries())
        if (entry.level == platform::LogLevel::Error && errors.insert(entry.text).second) report.errors.push_back(entry.text);

    std::set<const StoryPart*> playable;
    std::vector<const StoryPart*> order;
    for (const auto& run : runs)
        for (const StoryPart* part : run.chapter->StoryParts()) Playable(part, playable, order);
    for (const StoryPart* part : order)
        if (!reached.count(part)) report.neverReached.push_back(part->name());
    return true;
}

void Write(const Report& report, std::ostream& out) {
    out << report.title << ": " << Plural(static_cast<int>(report.paths.size()), "path", "paths")
        << (report.complete ? "" : " (stopped at --max-paths; there are more)") << "\n";
    for (size_t i = 0; i < report.paths.size(); ++i) {
        const StoryWalk::Path& path = report.paths[i];
        out << "path " << (i + 1) << ": choices";
        if (path.choices.empty()) out << " none";
        for (int c : path.choices) out << ' ' << c;
        out << "; " << Plural(path.crystals, "crystal", "crystals") << ", " << Plural(path.ads, "ad", "ads") << ", "
            << Plural(path.tickets, "ticket", "tickets");
        if (path.outfits) out << ", " << Plural(path.outfits, "outfit choice", "outfit choices");
        if (path.shortfall > 0)
            out << "; a new player (" << StoryWalk::Wallet::StartCrystals << " crystals) is " << path.shortfall << " short";
        if (path.tickets > StoryWalk::Wallet::StartTickets)
            out << "; more tickets than a new player's " << StoryWalk::Wallet::StartTickets;
        if (path.stuck) out << "; STUCK: " << path.steps.back().why;
        else if (path.cameHome) out << "; comes home";
        out << "\n";
    }
    out << "parts never reached: ";
    if (report.neverReached.empty()) out << "none";
    for (size_t i = 0; i < report.neverReached.size(); ++i) out << (i ? ", " : "") << report.neverReached[i];
    out << "\nstuck paths: " << report.stuck << "\nerrors logged: " << report.errors.size() << "\n";
    for (const std::string& e : report.errors) out << "  " << e << "\n";
}

void WriteTranscript(const StoryWalk::Path& path, const std::string& language, std::ostream& out) {
    using Kind = StoryWalk::Step::Kind;
    for (const StoryWalk::Step& step : path.steps) {
        switch (step.kind) {
            case Kind::Chapter:
                out << "chapter\t" << step.chapter->name() << "\t" << step.chapterNumber << "\n";
                break;
            case Kind::ChapterEnd:
                out << "finished\t" << step.chapter->name() << "\n";
                break;
            case Kind::Fork:
                out << "fork\t" << step.part->name() << "\t" << ConstantKeys::ToString(step.fork.fork->Key()) << "\t"
                    << (step.fork.line ? step.fork.line->name() : std::string()) << "\n";
                break;
            case Kind::Stuck:
                out << "stuck\t" << step.why << "\n";
                break;
            case Kind::Choice: {
                const VariantUnit& unit = *step.choice.unit;
                if (!unit.PushUpLocalizationKey().empty()) out << "prompt\t" << KeyText(unit.PushUpLocalizationKey(), language) << "\n";
                for (int i = 0; i < unit.Lenght(); ++i) out << "choice\t" << i << "\t" << TextOf(unit, i, language) << "\n";
                out << "picked\t" << step.choice.index << "\n";
                break;
            }
            case Kind::Part: {
                out << "part\t" << step.part->name() << "\n";
                const auto& units = step.part->GetUnits();
                // A choice part's first unit is its choice, written with the pick.
                for (size_t u = step.part->Variable() && step.part->GetVariantUnit() ? 1 : 0; u < units.size(); ++u) {
                    const StoryUnit& unit = *units[u];
                    const std::string speaker(Bubble::FindNameToView(unit.Character()));
                    for (int i = 0; i < unit.Lenght(); ++i)
                        out << "phrase\t" << ConstantKeys::ToString(unit.GetType(i)) << "\t"
                            << (speaker.empty() ? std::string() : KeyText(speaker, language)) << "\t" << TextOf(unit, i, language) << "\n";
                }
                break;
            }
        }
    }
    out << (path.stuck ? "stuck\n" : "home\n");
}

}  // namespace StoryExplorer
