#pragma once
#include <filesystem>
#include <ostream>
#include <string_view>

// The authors' subcommands of the velmora program: check, graph, explore and save-check.
namespace ToolCommands {

// Whether `word` (the program's first argument) names one of them.
bool IsCommand(std::string_view word);

// Runs the subcommand argv[1] with its arguments; `defaultContent` is the content folder used
// when none is named. Exit status: 0 clean, 1 when it found problems (or could not do its
// work), 2 for wrong arguments.
int Run(int argc, const char* const* argv, const std::filesystem::path& defaultContent, std::ostream& out,
        std::ostream& err);

// What the subcommands are and how they are called.
std::string_view HelpText();

}  // namespace ToolCommands
