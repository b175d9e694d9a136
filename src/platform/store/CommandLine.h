#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The game's command line. Empty strings and empty optionals mean "not given".
struct LaunchOptions {
    bool headless = false;              // --headless
    std::string content;                // --content DIR
    std::string dataDir;                // --data-dir DIR
    std::string language;               // --lang RU|EN|ES (upper case)
    std::optional<int> frames;          // --frames N: stop after N frames
    std::optional<double> seconds;      // --seconds S: stop after S seconds of game time
    std::optional<uint64_t> seed;       // --seed N: fixes the random numbers
    std::optional<WindowSize> size;     // --size WxH
    std::string screenshot;             // --screenshot PATH: PNG of the last frame
    bool list = false;                  // --list: print the books and chapters, then exit
    std::string chapter;                // --chapter SCENE: start in this chapter scene
    std::string part;                   // --part NAME: with --chapter, start at this part of its list
    bool autoplay = false;              // --autoplay: tap through, taking the first choice
    bool transcript = false;            // --transcript: print every phrase shown
    bool verbose = false;               // --verbose: every log line on the console too
    std::string adAppKey;               // --ad-app-key KEY: the ad service's application key
    std::string choose;                 // --choose first|random|cheapest: autoplay's choice policy
    std::string choices;                // --choices 1,0,2: autoplay takes these options in turn
    std::vector<int> choiceList;        // the same, parsed
    std::optional<double> clockOffsetHours;  // --clock-offset HOURS: moves the game's wall clock
    std::string at;                     // --at SCREEN: open this screen (home, settings, debug, ...)
    bool debug = false;                 // --debug: the developer menu in any build
    std::string comforts;               // --comforts on|off: "off" plays this run as designed
    std::string phraseShots;            // --phrase-shots DIR: autoplay holds at each phrase for a PNG
    std::string record;                 // --record FILE: write this run's inputs there
    std::string replay;                 // --replay FILE: play a recorded run back, headless
    bool watch = false;                 // --watch: reload the open chapter when a content file changes
};

// The flags that change what is played: a recording keeps them, and a replay takes them from
// there (so none may be given beside --replay). Their names without the dashes.
inline constexpr const char* kPlayChangingFlags[] = {"lang", "chapter", "part", "comforts", "size", "autoplay",
                                                     "choose", "choices", "at", "debug", "clock-offset", "seed"};

// Parses argv. Nothing is returned when the arguments are wrong (`error` holds one line; the app
// exits with status 2) or when --help was asked (`helpShown`; print LaunchHelpText(), exit 0).
std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error,
                                                bool& helpShown);
std::string LaunchHelpText();

// The screen names --at takes, in the order the help lists them. The game gives them before any
// parse (the engine knows no screen); with none given, --at takes no name.
void SetLaunchScreens(std::vector<std::string> names);

}  // namespace platform
