/*
 * Turns a book or a single chapter into a Graphviz graph of its branching. Dot settles which
 * chapters are meant and hands their parts to a Builder, which writes nodes, choice edges and fork
 * edges by following each part onward. A walk over the paths of the same chapters then adds the
 * edges for parts that simply follow one another. Node text gathers per chapter and edges in one
 * shared stream until Text joins them. Write puts the finished text into a file and runs Graphviz
 * when an SVG is wanted.
 */
#include "tools/StoryGraph.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "content/BookProgressData.h"
#include "content/ForkPart.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "content/VariantUnit.h"
#include "foundation/ChoiceKinds.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/GameContent.h"
#include "tools/StoryWalk.h"

extern char** environ;

namespace StoryGraph {

namespace {

// Escapes text for a quoted DOT string: say "hi" becomes say \"hi\", and a line break becomes a
// backslash and an n. Escaping twice would double the backslashes, so callers pass raw text.
std::string Escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

std::string Id(const StoryPart* part) { return "\"" + Escaped(part->name()) + "\""; }

// Falls back to the unit's own phrase when the index has no key, the language has no entry for it,
// or the entry is empty.
std::string TextOf(const StoryUnit& unit, int index, const std::string& language) {
    if (index < static_cast<int>(unit.LocalizationKeys.size()))
        if (auto text = platform::LocalizationTable::Text(language, unit.LocalizationKeys[static_cast<size_t>(index)]))
            if (!text->empty()) return *text;
    return unit.GetPhrase(index);
}

std::string KindOf(const VariantUnit& unit, int index) {
    const ConstantKeys::RewardButtons kind = unit.GetButtonType(index);
    if (!ConstantKeys::IsDefined(kind)) return ConstantKeys::ToString(kind);
    const int price = index < static_cast<int>(unit.Prices().size()) ? unit.Prices()[static_cast<size_t>(index)] : 0;
    return ChoiceKinds::Of(kind).GraphLabel(price);
}

class Builder {
public:
    Builder(const std::string& language) : language_(language) {}

    void AddPart(const StoryPart* part, const std::string& cluster) {
        // The insert doubles as the visited test: a part reached twice is written once, in the
        // cluster that reached it first, and parts that lead back to each other do not recurse
        // forever.
        if (!part || !nodes_.insert(part).second) return;
        // The reference stays good through the recursive calls below, because a std::map does not
        // move its elements when others are added.
        std::ostringstream& out = clusters_[cluster];
        if (const ForkPart* fork = part->ForkPart()) {
            out << "    " << Id(part) << " [shape=diamond, style=filled, fillcolor=\"#f3e3b5\", label=\""
                << Escaped(part->name()) << "\\n" << Escaped(ConstantKeys::ToString(fork->Key())) << "\"];\n";
            AddPart(fork->FirstLineFork(), cluster);
            AddPart(fork->SecondLineFork(), cluster);
            Edge(part, fork->FirstLineFork(), ConstantKeys::ToString(fork->Key()) + " = 1", "solid");
            Edge(part, fork->SecondLineFork(), "otherwise", "dashed");
            return;
        }
        const int units = part->Length();
        out << "    " << Id(part) << " [label=\"" << Escaped(part->name()) << "\\n" << units
            << (units == 1 ? " unit" : " units") << "\"" << (part->Variable() ? ", fillcolor=\"#e8d8f0\"" : "") << "];\n";
        const VariantUnit* unit = part->Variable() ? part->GetVariantUnit() : nullptr;
        if (!unit) return;
        for (int i = 0; i < unit->Lenght(); ++i) {
            // With fewer than two next parts, all options share the one at place 0; from two on,
            // option i leads to part i. Three options with one next part thus give three edges to
            // the same node, each with its own label.
            const StoryPart* next = unit->NextPartsLength() < 2 ? unit->GetNextPart(0) : unit->GetNextPart(i);
            if (!next) continue;
            AddPart(next, cluster);
            std::string label = TextOf(*unit, i, language_) + "\n(" + KindOf(*unit, i) + ")";
            const std::string& key = unit->GetFirebaseKey(i);
            if (!key.empty()) label += "\n" + key;
            Edge(part, next, label, "bold");
        }
    }

    // The story moving on from one part to the next as it is played.
    void Sequence(const StoryPart* from, const StoryPart* to, const std::string& label) {
        // Many paths pass over the same pair; the set lets only the first one draw it, and the
        // label of that first visit stays.
        if (from && to && sequences_.insert({from, to}).second) Edge(from, to, label, "solid", true);
    }

    std::string Text(const std::string& title) const {
        std::ostringstream out;
        out << "digraph \"" << Escaped(title) << "\" {\n"
            << "  graph [rankdir=TB, fontname=\"DejaVu Sans\", label=\"" << Escaped(title) << "\", labelloc=t];\n"
            << "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#fbf6ee\", fontname=\"DejaVu Sans\", fontsize=11];\n"
            << "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
        int n = 0;
        // Graphviz frames a subgraph whose name starts with "cluster", hence the numbered names.
        // The edges are written after these blocks, since a node named by an edge inside a
        // subgraph would join that subgraph.
        for (const auto& [name, body] : clusters_) {
            out << "  subgraph cluster_" << n++ << " {\n    label=\"" << Escaped(name) << "\";\n" << body.str() << "  }\n";
        }
        out << edges_.str() << "}\n";
        return out.str();
    }

private:
    void Edge(const StoryPart* from, const StoryPart* to, const std::string& label, const char* style, bool plain = false) {
        if (!from || !to) return;
        edges_ << "  " << Id(from) << " -> " << Id(to) << " [style=" << style;
        if (!label.empty()) edges_ << ", label=\"" << Escaped(label) << "\"";
        if (plain) edges_ << ", color=\"#777777\"";
        edges_ << "];\n";
    }

    std::string language_;
    std::set<const StoryPart*> nodes_;
    std::set<std::pair<const StoryPart*, const StoryPart*>> sequences_;
    std::map<std::string, std::ostringstream> clusters_;
    std::ostringstream edges_;
};

}  // namespace

std::string Dot(GameContent& content, const std::string& target, const std::string& language, std::string& error) {
    std::vector<StoryWalk::ChapterRun> runs;
    int bought = 0;
    std::string title = target;
    for (size_t b = 0; b < content.books().Books().size(); ++b) {
        BookInformation& book = *content.books().Books()[b];
        const std::string slot = book.ProgressData() ? ConstantKeys::ToString(book.ProgressData()->Key()) : std::string();
        if (book.name() == target || slot == target || content.books().AssetName(b) == target) {
            runs = StoryWalk::BookChapters(content, book);
            // This empties the preferences store, as each walk below does too, so a caller must
            // not rely on progress kept there.
            bought = StoryWalk::StartBoughtChapter(book);
            title = book.name() + " (" + slot + ")";
            break;
        }
    }
    if (runs.empty()) {
        const StoryChapter* chapter = content.story().FindChapter(target);
        if (!chapter) {
            error = "no book or chapter is called \"" + target + "\"";
            return {};
        }
        const GameContent::ChapterEntry* entry = content.FindChapter(target);
        runs.push_back({chapter, entry ? entry->number : 0});
        bought = runs.back().number;
    }
    Builder builder(language);
    // Parts come from the chapter lists before any walk, so a part that no path reaches still
    // shows as a node.
    for (const auto& run : runs)
        for (const StoryPart* part : run.chapter->StoryParts()) builder.AddPart(part, run.chapter->name());
    // The order between parts, as every path plays it.
    StoryWalk::WalkAll(runs, bought, 10000, [&](const StoryWalk::Path& path) {
        // For the steps Part A, Part B, Choice, Part C, Part D this draws A to B and C to D. B to
        // C is left out here because AddPart has already drawn it as a choice edge.
        const StoryPart* previous = nullptr;
        std::string label;
        for (const StoryWalk::Step& step : path.steps) {
            using Kind = StoryWalk::Step::Kind;
            if (step.kind == Kind::Chapter && previous) label = "next chapter";
            if (step.kind == Kind::Choice) previous = nullptr;  // its edges are the choices
            if (step.kind != Kind::Part && step.kind != Kind::Fork) continue;
            if (step.kind == Kind::Part && previous && previous->ForkPart()) {
                previous = step.part;  // the fork's own edges lead here
                continue;
            }
            builder.Sequence(previous, step.part, label);
            label.clear();
            previous = step.part;
        }
    });
    return builder.Text(title);
}

bool Write(const std::string& dot, const std::string& file, std::string& error, std::string& note) {
    const std::filesystem::path path(file);
    if (path.extension() != ".svg") {
        std::ofstream out(path, std::ios::binary);
        out << dot;
        if (!out) error = "cannot write " + file;
        return static_cast<bool>(out);
    }
    // Graphviz reads the DOT text from a file beside the picture; no shell is involved.
    const std::filesystem::path dotFile = path.string() + ".dot";
    {
        // The enclosing block closes this stream, and so flushes it, before dot opens the file;
        // otherwise dot might read only part of the graph.
        std::ofstream out(dotFile, std::ios::binary);
        out << dot;
        if (!out) {
            error = "cannot write " + dotFile.string();
            return false;
        }
    }
    // These strings must outlive the spawn, since argv points into them. For a.svg they hold
    // a.svg.dot and -oa.svg.
    const std::string in = dotFile.string(), outArg = "-o" + path.string();
#ifdef __EMSCRIPTEN__
    // A page starts no programs.
    note = "Graphviz's dot cannot run here; the graph is written as DOT in " + in;
    return true;
#else
    char* argv[] = {const_cast<char*>("dot"), const_cast<char*>("-Tsvg"), const_cast<char*>(in.c_str()),
                    const_cast<char*>(outArg.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv, environ) != 0) {
        note = "Graphviz's dot is not installed; the graph is written as DOT in " + in;
        return true;
    }
    int status = 0;
    // Waiting also reaps the child. A dot ended by a signal fails the WIFEXITED test, and after a
    // failure the DOT file stays on disk.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "Graphviz's dot could not draw " + in;
        return false;
    }
    std::error_code ec;
    // Taking an error code keeps remove from throwing, so a leftover DOT file does not turn a
    // finished picture into a failure.
    std::filesystem::remove(dotFile, ec);
    return true;
#endif
}

}  // namespace StoryGraph
