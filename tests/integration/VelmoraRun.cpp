/*
 * Builds a shell command line for the velmora binary, runs it to its end with both output streams
 * sent to files in the scratch folder, and reads those files back into a VelmoraRun. The
 * transcript is split only on demand: Lines() cuts the kept output into fields, and the filtered
 * form picks its rows from that result. ListChapters is a run with --list whose three-field lines
 * become chapters.
 */
#include "integration/VelmoraRun.h"
#include "support/Files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Inside single quotes the shell reads nothing specially, so only the quote itself needs care: it
// closes the string, adds an escaped quote and opens the string again. The word it's becomes
// 'it'\''s'.
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

using files::ReadFile;

}  // namespace

VelmoraRun RunVelmora(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const std::string& prefix, const std::filesystem::path& content) {
    // Runs that share a scratch folder overwrite each other's output files, so a test with several
    // runs gives each its own.
    std::filesystem::create_directories(scratch);
    const std::filesystem::path outFile = scratch / "stdout.txt";
    const std::filesystem::path errFile = scratch / "stderr.txt";
    // The prefix stays unquoted so that the shell splits it into a command and its arguments.
    std::string command = prefix.empty() ? "" : prefix + " ";
    command += Quote(VELMORA_BINARY) + " --content " + Quote(content.string());
    // The game as designed unless a test asks for the reading comforts.
    // Authors' subcommands (a first word that is not a flag) take no such flag, and a replay takes
    // it from its recording.
    bool comfortsNamed = !args.empty() && !args.front().starts_with("-");
    for (const std::string& arg : args) comfortsNamed = comfortsNamed || arg == "--comforts" || arg == "--replay";
    if (!comfortsNamed) command += " --comforts off";
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(outFile.string()) + " 2>" + Quote(errFile.string());
    VelmoraRun run;
    const int raw = std::system(command.c_str());
    // system() gives -1 when no child could be made, and otherwise a wait status that holds an
    // exit code only after a normal exit. Both other cases become -1, which no real exit code (0
    // to 255) can equal.
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

std::vector<std::vector<std::string>> VelmoraRun::Lines() const {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        // Every tab closes a field and the rest of the line is added after the loop, so n tabs
        // give n + 1 fields and empty ones keep their place.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        lines.push_back(std::move(fields));
    }
    return lines;
}

std::vector<std::vector<std::string>> VelmoraRun::Lines(const std::string& kind) const {
    std::vector<std::vector<std::string>> picked;
    for (auto& fields : Lines())
        if (!fields.empty() && fields[0] == kind) picked.push_back(std::move(fields));
    return picked;
}

std::vector<ListedChapter> ListChapters(const std::filesystem::path& scratch) {
    VelmoraRun run = RunVelmora({"--list"}, scratch);
    std::vector<ListedChapter> chapters;
    // A failed run gives an empty list, the same as a run that lists nothing.
    if (run.status != 0) return chapters;
    for (const auto& fields : run.Lines())
        if (fields.size() == 3) chapters.push_back({fields[0], std::stoi(fields[1]), fields[2]});
    return chapters;
}
