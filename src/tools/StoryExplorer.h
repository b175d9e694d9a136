#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "tools/StoryWalk.h"

class GameContent;

// Plays every distinct path of a book or a chapter and sums up what each needs.
namespace StoryExplorer {

struct Options {
    std::string target;          // a book (name, asset name or progress slot) or a chapter scene
    size_t maxPaths = 0;         // 0: every path
    std::string transcripts;     // a folder for one transcript per path; "" for none
    std::string language = "EN"; // of the texts in transcripts
};

struct Report {
    std::string title;
    std::vector<StoryWalk::Path> paths;
    bool complete = true;                  // false when maxPaths stopped it
    std::vector<std::string> neverReached; // parts of the chapters no path played
    std::vector<std::string> errors;       // lines logged at error level while playing
    size_t stuck = 0;
};

// False with `error` set when the target is neither a book nor a chapter.
bool Explore(GameContent& content, const Options& options, Report& report, std::string& error);
void Write(const Report& report, std::ostream& out);
// The transcript of one path: chapter, part, fork, prompt, choice, pick and phrase lines.
void WriteTranscript(const StoryWalk::Path& path, const std::string& language, std::ostream& out);

}  // namespace StoryExplorer
