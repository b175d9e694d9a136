#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Runs the velmora program built beside the tests, on the shipped content, and keeps what it
// printed. Transcript lines are split into their tab-separated fields.
struct VelmoraRun {
    int status = -1;
    std::string out;
    std::string err;

    std::vector<std::vector<std::string>> Lines() const;
    // The lines whose first field is `kind` ("phrase", "part", "scene", ...).
    std::vector<std::vector<std::string>> Lines(const std::string& kind) const;
};

// `args` are passed as they stand, each quoted for the shell; `prefix` (for example
// "xvfb-run -a") comes before the program; `content` is the content folder it plays.
VelmoraRun RunVelmora(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const std::string& prefix = "",
                      const std::filesystem::path& content = VELMORA_CONTENT_DIR);

// Every chapter the content lists: book, number and scene.
struct ListedChapter {
    std::string book;
    int number = 0;
    std::string scene;
};
std::vector<ListedChapter> ListChapters(const std::filesystem::path& scratch);
