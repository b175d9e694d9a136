#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class GameContent;

// Plays every distinct path of a book or a chapter in the game itself (StoryRunner) and sums up
// what each cost and left.
namespace StoryExplorer {

struct Options {
    std::string target;          // a book (name, asset name or progress slot) or a chapter scene
    size_t maxPaths = 0;         // 0: every path
    std::string transcripts;     // a folder for one transcript per path; "" for none
    std::string language = "EN"; // of the texts in transcripts
};

struct Path {
    std::vector<int> choices;          // the option taken at each choice
    std::vector<int> options;          // how many each offered
    std::vector<std::string> parts;    // the parts played, in order
    std::string scene;                 // the last scene it was in
    int crystals = 0;                  // paid for choices and outfits
    int ads = 0;                       // rewarded advertisements watched
    int tickets = 0;                   // chapters bought with a ticket
    int outfits = 0;                   // outfits bought
    int crystalsLeft = 0;              // the wallet when the path ended
    bool cameHome = false;
    std::string stuckAt;               // why and where it got stuck; empty when it did not
    std::string transcript;
};

struct Report {
    std::string title;
    std::vector<Path> paths;
    bool complete = true;                  // false when maxPaths stopped it
    std::vector<std::string> neverReached; // parts of the chapters no path played
    std::vector<std::string> errors;       // lines logged at error level while playing
    size_t stuck = 0;
};

// False with `error` set when the target is neither a book nor a chapter.
bool Explore(const std::shared_ptr<GameContent>& content, const Options& options, Report& report, std::string& error);
void Write(const Report& report, std::ostream& out);
// What one run's transcript says the path played, paid and kept.
Path Summarise(const std::string& transcript);

}  // namespace StoryExplorer
