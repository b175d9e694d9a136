/*
 * Turns the words of a command line into one run of a content tool and its exit status. Run
 * answers a request for help first, then Parse fills an Args, and the handler of the command
 * checks its own arguments, opens a Session, points the content root at a folder and loads or
 * checks what lies there. The Session comes before any content is touched, so preferences used
 * during the run meet the in-memory store. Results go to `out` and complaints to `err`, which
 * keeps standard output fit for piping.
 */
#include "tools/ToolCommands.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "scenes/GameContent.h"
#include "tools/ContentCheck.h"
#include "tools/SaveCheck.h"
#include "tools/StoryExplorer.h"
#include "tools/StoryGraph.h"

using namespace platform;

namespace ToolCommands {

namespace {

// Nothing ties this text to Parse or IsCommand, so a new option or command has to be added here by
// hand.
constexpr std::string_view kHelp =
    "Tools for authors (each loads the content as the game does):\n"
    "  velmora check [--content DIR] [--format text|json]\n"
    "      every problem of the content with its file, place and severity; exit 0 clean, 1 errors\n"
    "  velmora check --stats [--content DIR]\n"
    "      texts and words per chapter and language, and the keys missing or the same as in another language\n"
    "  velmora graph BOOK|SCENE [--content DIR] [--lang RU|EN|ES] [-o FILE.svg|FILE.dot]\n"
    "      the parts, choices and forks as a graph (DOT on standard output without -o)\n"
    "  velmora explore BOOK|SCENE [--content DIR] [--max-paths N] [--transcripts DIR] [--lang RU|EN|ES]\n"
    "      plays every path and reports what each costs, parts never reached and stuck paths\n"
    "  velmora save-check OLD_CONTENT NEW_CONTENT\n"
    "      what a player's save made with OLD would lose under NEW, one line each; exit 1 on a loss\n";

// One run of a tool: its own runtime context, an in-memory preferences store (the player's
// real saves are never touched) and the log kept off the console.
class Session {
public:
    Session() : store_(PreferencesStore::OpenInMemory()), capture_(LogLevel::Error) {
        PlayerPrefs::SetCurrent(store_.get());
        Log::SetEchoEnabled(false);
    }
    // The body runs before the members are destroyed, so PlayerPrefs lets go of the store while it
    // still exists. It sets fixed values, echo on and no store, rather than what was there before,
    // so two Sessions must not overlap.
    ~Session() {
        Log::SetEchoEnabled(true);
        PlayerPrefs::SetCurrent(nullptr);
    }

private:
    // Declared first, so it is constructed before the store and the capture and destroyed after
    // both.
    RuntimeContext context_;
    std::unique_ptr<PreferencesStore> store_;
    LogCapture capture_;
};

// One set of options for all the commands. An empty `content` means the default folder, an empty
// `output` standard output, and `maxPaths` 0 that the option was not given.
struct Args {
    std::vector<std::string> positional;
    std::string content, format = "text", output, transcripts, language = "EN";
    size_t maxPaths = 0;
    bool stats = false;
};

// Starts at argv[2], after the program and the command. Options and positional words may come in
// any order, and a repeated option keeps its last value. Stops at the first wrong word with
// `error` set; `args` may then be half filled.
bool Parse(int argc, const char* const* argv, Args& args, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` onto the next word and takes it whatever it looks like: in `--content --stats`
        // the folder becomes "--stats" and the stats flag stays off.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--content") {
            if (!value(args.content)) return false;
        } else if (a == "--format") {
            if (!value(args.format)) return false;
            if (args.format != "text" && args.format != "json") {
                error = "--format takes text or json";
                return false;
            }
        } else if (a == "--stats") {
            args.stats = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(args.output)) return false;
        } else if (a == "--transcripts") {
            if (!value(args.transcripts)) return false;
        } else if (a == "--lang") {
            if (!value(args.language)) return false;
            if (args.language != "RU" && args.language != "EN" && args.language != "ES") {
                error = "--lang takes RU, EN or ES";
                return false;
            }
        } else if (a == "--max-paths") {
            std::string n;
            if (!value(n)) return false;
            // from_chars stops at the first character that is no digit, so `12x` leaves `end` one
            // short of the word's end and is refused, as are an empty word, `-5` (the target is
            // unsigned) and 0.
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), args.maxPaths);
            if (ec != std::errc() || end != n.data() + n.size() || args.maxPaths == 0) {
                error = "--max-paths takes a whole number from 1";
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            // A lone `-` lands here too, since the option test above wants at least two
            // characters.
            args.positional.push_back(a);
        }
    }
    return true;
}

// The handlers return 2 when this fails, as for a wrong argument, but 1 when the folder is there
// and its content does not load.
bool UseContent(const std::filesystem::path& folder, std::ostream& err) {
    if (ContentRoot::Set(folder)) return true;
    err << "velmora: the content folder " << folder << " does not exist\n";
    return false;
}

// The content loaded whole, or null with its problems written to `err`.
std::shared_ptr<GameContent> Load(std::ostream& err) {
    std::vector<ContentProblem> problems;
    auto content = GameContent::Load(problems);
    if (!content) {
        err << "velmora: the content in " << ContentRoot::Get().string() << " has problems (velmora check lists them):\n";
        for (const ContentProblem& p : problems) err << "  " << p.ToString() << "\n";
    }
    return content;
}

// Only --stats goes through Load, because it needs the whole content; the plain check leaves the
// reading to ContentCheck::Run and can print findings without a GameContent in hand.
int Check(const Args& args, const std::filesystem::path& content, std::ostream& out, std::ostream& err) {
    if (!args.positional.empty()) {
        err << "velmora check: unexpected argument " << args.positional[0] << "\n";
        return 2;
    }
    Session session;
    if (!UseContent(content, err)) return 2;
    if (args.stats) {
        if (args.format != "text") {
            err << "velmora check: --stats prints text only\n";
            return 2;
        }
        auto loaded = Load(err);
        if (!loaded) return 1;
        ContentCheck::WriteStats(*loaded, out);
        return 0;
    }
    const auto findings = ContentCheck::Run();
    if (args.format == "json") ContentCheck::WriteJson(findings, out);
    else ContentCheck::WriteText(findings, out);
    // Findings of any other severity are printed but leave the status at 0.
    for (const auto& f : findings)
        if (f.severity == ContentCheck::Severity::Error) return 1;
    return 0;
}

int Graph(const Args& args, const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
    if (args.positional.size() != 1) {
        err << "velmora graph: name one book or chapter scene\n";
        return 2;
    }
    const std::string& file = args.output;
    // Tested before the content is loaded, so `-o map.png` fails at once.
    if (!file.empty() && !file.ends_with(".svg") && !file.ends_with(".dot")) {
        err << "velmora graph: -o takes a file ending in .svg or .dot\n";
        return 2;
    }
    Session session;
    if (!UseContent(folder, err)) return 2;
    auto content = Load(err);
    if (!content) return 1;
    std::string error;
    const std::string dot = StoryGraph::Dot(*content, args.positional[0], args.language, error);
    // An empty graph is the sign of failure, with the reason in `error`. It counts as a wrong
    // argument (2), while a file that cannot be written further down gives 1.
    if (dot.empty()) {
        err << "velmora graph: " << error << "\n";
        return 2;
    }
    if (file.empty()) {
        out << dot;
        return 0;
    }
    std::string note;
    if (!StoryGraph::Write(dot, file, error, note)) {
        err << "velmora graph: " << error << "\n";
        return 1;
    }
    // A note does not fail the run: the graph was written and the status stays 0.
    if (!note.empty()) err << "velmora graph: " << note << "\n";
    return 0;
}

int Explore(const Args& args, const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
    if (args.positional.size() != 1) {
        err << "velmora explore: name one book or chapter scene\n";
        return 2;
    }
    Session session;
    if (!UseContent(folder, err)) return 2;
    auto content = Load(err);
    if (!content) return 1;
    StoryExplorer::Options options;
    options.target = args.positional[0];
    // 0 here can only mean that --max-paths was not given, since Parse refuses a typed 0.
    options.maxPaths = args.maxPaths;
    options.transcripts = args.transcripts;
    options.language = args.language;
    StoryExplorer::Report report;
    std::string error;
    if (!StoryExplorer::Explore(content, options, report, error)) {
        err << "velmora explore: " << error << "\n";
        return 2;
    }
    StoryExplorer::Write(report, out);
    // `||` binds tighter than `?:`, so either a stuck path or a reported error gives 1, after the
    // whole report has been printed.
    return report.stuck || !report.errors.empty() ? 1 : 0;
}

// Both folders come as positional words, so --content is refused rather than silently ignored.
int SaveCheckCommand(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.positional.size() != 2 || !args.content.empty()) {
        err << "velmora save-check: name the old and the new content folders\n";
        return 2;
    }
    SaveView views[2];
    // Each content is loaded under a Session of its own that ends with the loop body; only the
    // SaveView taken from it lives on for the comparison. views[0] is the old content and views[1]
    // the new one, and Losses depends on that order.
    for (int i = 0; i < 2; ++i) {
        Session session;
        if (!UseContent(args.positional[static_cast<size_t>(i)], err)) return 2;
        auto content = Load(err);
        if (!content) return 1;
        views[i] = SaveView::Of(*content);
    }
    const auto losses = SaveCheck::Losses(views[0], views[1]);
    for (const std::string& line : losses) out << line << "\n";
    return losses.empty() ? 0 : 1;
}

}  // namespace

bool IsCommand(std::string_view word) {
    return word == "check" || word == "graph" || word == "explore" || word == "save-check";
}

std::string_view HelpText() { return kHelp; }

// argv[1] must exist and be a word IsCommand accepts: the last return sends everything other than
// check, graph and explore to save-check.
int Run(int argc, const char* const* argv, const std::filesystem::path& defaultContent, std::ostream& out,
        std::ostream& err) {
    const std::string command = argv[1];
    // Help wins over wrong arguments, as this scan runs before Parse: `check --bogus --help`
    // prints the text and returns 0.
    for (int i = 2; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            out << kHelp;
            return 0;
        }
    Args args;
    std::string error;
    if (!Parse(argc, argv, args, error)) {
        err << "velmora " << command << ": " << error << "\n";
        return 2;
    }
    const std::filesystem::path content = args.content.empty() ? defaultContent : std::filesystem::path(args.content);
    if (command == "check") return Check(args, content, out, err);
    if (command == "graph") return Graph(args, content, out, err);
    if (command == "explore") return Explore(args, content, out, err);
    return SaveCheckCommand(args, out, err);
}

}  // namespace ToolCommands
