/*
 * Turns the command line into LaunchOptions and refuses it at the first problem found. One builder
 * describes the options to CLI11, and both parsing and the help text go through it, so the help
 * lists exactly what the parser accepts. Plain text and flags land directly in the options, while
 * numbers, the size and the language arrive as raw strings and are copied over only once checked.
 * Rules between options, such as what may accompany a replay, are tested after CLI11 has finished.
 * The screen names accepted by --at are process-wide state, which has to be set before parsing or
 * asking for help.
 */
#include "platform/store/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Compat.h"

namespace platform {

namespace {

// Given once by the game at start, the same for every run of the process.
std::vector<std::string>& LaunchScreens() {
    // A function-local static is built on first use, so the list can be filled early without
    // depending on the initialization order of other globals. The reference returned lets
    // SetLaunchScreens replace the contents that MakeApp and the --at check read.
    static std::vector<std::string> names;
    return names;
}

// "a, b or c"
std::string OneOf(const std::vector<std::string>& names) {
    std::string text;
    // The separator goes before each name but the first, and becomes " or " before the last: two
    // names give "a or b", a single name stands alone and an empty list gives an empty string.
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// Numbers are taken as text and checked here, so every bad value gets the same kind of message.
struct RawValues {
    std::string frames, seconds, seed, size, lang, clockOffset;
};

// CLI11 keeps references to the fields bound here and writes to them during parse, so `o` and
// `raw` must outlive the returned app. Nothing is range-checked at this stage; ParseLaunchOptions
// does that afterwards.
std::unique_ptr<CLI::App> MakeApp(LaunchOptions& o, RawValues& raw) {
    auto app = std::make_unique<CLI::App>("Velmora: illustrated interactive stories.", "velmora");
    app->set_help_flag("--help,-h", "Print this help and exit");
    app->add_flag("--headless", o.headless, "Draw offscreen: no window, no audio device");
    app->add_option("--content", o.content, "Folder of the game content (default: content/ next to the "
                                             "program or in the working directory)")
        ->type_name("DIR");
    app->add_option("--data-dir", o.dataDir, "Folder of the player's data (preferences, reports)")->type_name("DIR");
    app->add_option("--lang", raw.lang, "Language of the texts: RU, EN or ES")->type_name("RU|EN|ES");
    app->add_option("--frames", raw.frames, "Stop after N frames")->type_name("N");
    app->add_option("--seconds", raw.seconds, "Stop after S seconds of game time")->type_name("S");
    app->add_option("--seed", raw.seed, "Seed of the random numbers")->type_name("N");
    app->add_option("--size", raw.size, "Screen size in pixels (default 720x1280)")->type_name("WxH");
    app->add_option("--screenshot", o.screenshot, "Write a PNG of the last frame")->type_name("PATH");
    app->add_flag("--list", o.list, "Print the books and chapters, then exit");
    app->add_option("--chapter", o.chapter, "Start in this chapter scene")->type_name("SCENE");
    app->add_option("--part", o.part, "With --chapter: start at this part of the chapter's list")->type_name("NAME");
    app->add_flag("--autoplay", o.autoplay, "Tap through the story, taking the first choice");
    app->add_flag("--transcript", o.transcript, "Print every phrase as it is shown");
    app->add_flag("--watch", o.watch, "Reload the open chapter at the same line when a content file changes, "
                                      "printing the problems velmora check finds");
    app->add_flag("--verbose", o.verbose, "Print the whole log on the console, not only warnings and errors");
    app->add_option("--ad-app-key", o.adAppKey, "Application key of the ad service (default: $VELMORA_AD_APP_KEY, "
                                                 "else the configured one)")
        ->type_name("KEY");
    app->add_option("--choose", o.choose, "How --autoplay picks a choice: first (default; the first option the balance "
                                         "can pay), cheapest or random")
        ->type_name("first|random|cheapest");
    app->add_option("--choices", o.choices, "With --autoplay: take these options in turn, counted from 0 (later "
                                             "choices take the first)")
        ->type_name("1,0,2");
    app->add_option("--clock-offset", raw.clockOffset, "Move the game's wall clock by HOURS (the system clock "
                                                        "is not touched)")
        ->type_name("HOURS");
    // The names are joined when the app is built, so screens set later do not appear in the help
    // of an app that already exists.
    std::string screens;
    for (const std::string& name : LaunchScreens()) screens += (screens.empty() ? "" : ", ") + name;
    app->add_option("--at", o.at, "Open this screen once home is shown (with --screenshot, to look at it): " + screens +
                                      "; with --screenshot and no --frames or --seconds the run stops once the screen has settled")
        ->type_name("SCREEN");
    app->add_flag("--debug", o.debug, "Show the developer menu");
    app->add_option("--comforts", o.comforts, "off: no reading comforts this run (the saved choices are kept)")
        ->type_name("on|off");
    app->add_option("--phrase-shots", o.phraseShots, "With --autoplay: hold 1.5 s at every phrase shown and write "
                                                      "DIR/phrase-N.png of it (N counts from 1)")
        ->type_name("DIR");
    app->add_option("--record", o.record, "Write this run's inputs to FILE as it goes (attach it to a bug report)")
        ->type_name("FILE");
    app->add_option("--replay", o.replay, "Play a recorded run back headless, with the flags, seed and clock it had")
        ->type_name("FILE");
    return app;
}

// Succeeds only if the number takes up the entire text: "12a" stops at the "a", leaving ptr short
// of end, and is refused.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = compat::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A whole number, written in digits, above `limit` (however many digits it has).
bool TooLarge(const std::string& text, long long limit) {
    // A sign, a decimal point or a letter is not a matter of size, so such text returns false and
    // is left to the caller's general message.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // On overflow from_chars still moves ptr past all the digits, so the end test holds for a
    // number of any length. With the limit 2147483647, "2147483648" is caught by the comparison
    // and a thirty-digit number by result_out_of_range.
    return ptr == end && (ec == std::errc::result_out_of_range || (ec == std::errc() && value > limit));
}

// 604800 seconds, the figure the --seconds message prints.
constexpr double kMaxSeconds = 7 * 24 * 3600;

}  // namespace

// An empty result means one of two things: helpShown is true and error is empty, or error holds
// the message for the first problem. The help text itself is not printed here.
std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error,
                                                bool& helpShown) {
    error.clear();
    helpShown = false;
    LaunchOptions o;
    RawValues raw;
    auto app = MakeApp(o, raw);
    try {
        app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11's CallForHelp is itself a ParseError, so this handler has to come before the
        // general one, which would otherwise turn a request for help into an error.
        helpShown = true;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }

    // Stores the message and yields nullopt, so each check below can fail in a single return
    // statement.
    auto bad = [&](const std::string& text) {
        error = text;
        return std::nullopt;
    };
    // count tells an option that was given from one left out, so an absent option keeps its
    // LaunchOptions default and one given an empty value still reaches its check.
    if (app->count("--frames")) {
        int frames = 0;
        // Tested before ParseWhole, which also fails on a number too big for int and would lead to
        // the less helpful "expected a whole number" message.
        if (TooLarge(raw.frames, std::numeric_limits<int>::max()))
            return bad("--frames: at most " + std::to_string(std::numeric_limits<int>::max()) +
                       " frames (fewer than 2^31), got \"" + raw.frames + "\"");
        if (!ParseWhole(raw.frames, frames) || frames < 0)
            return bad("--frames: expected a whole number of frames, 0 or more, got \"" + raw.frames + "\"");
        o.frames = frames;
    }
    if (app->count("--seconds")) {
        double seconds = 0;
        // NaN needs its own test because every ordered comparison with it is false, so it would
        // pass both the sign check and the upper limit.
        if (!ParseWhole(raw.seconds, seconds) || std::isnan(seconds) || seconds < 0)
            return bad("--seconds: expected a number of seconds, 0 or more, got \"" + raw.seconds + "\"");
        if (seconds > kMaxSeconds)
            return bad("--seconds: at most " + std::to_string(int(kMaxSeconds)) +
                       " seconds (a week of game time), got \"" + raw.seconds + "\"");
        o.seconds = seconds;
    }
    if (app->count("--seed")) {
        uint64_t seed = 0;
        if (!ParseWhole(raw.seed, seed))
            return bad("--seed: expected a whole number, 0 or more, got \"" + raw.seed + "\"");
        o.seed = seed;
    }
    if (app->count("--size")) {
        // Either case of the letter separates the sides. The npos test must stay first in the
        // condition, since the substr calls rely on a valid position. In "720x1280x2" the second
        // part is "1280x2", which ParseWhole refuses.
        size_t x = raw.size.find_first_of("xX");
        WindowSize size;
        constexpr int kMaxSide = 16384;
        if (x == std::string::npos || !ParseWhole(raw.size.substr(0, x), size.width) ||
            !ParseWhole(raw.size.substr(x + 1), size.height) || size.width <= 0 || size.height <= 0 ||
            size.width > kMaxSide || size.height > kMaxSide)
            return bad("--size: expected WIDTHxHEIGHT in pixels such as 720x1280, got \"" + raw.size + "\"");
        o.size = size;
    }
    if (app->count("--lang")) {
        // Only a copy is upper-cased, so "en" is stored as "EN" while the error message quotes
        // what was typed.
        std::string code = raw.lang;
        for (char& c : code)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (code != "RU" && code != "EN" && code != "ES")
            return bad("--lang: expected RU, EN or ES, got \"" + raw.lang + "\"");
        o.language = code;
    }
    if (app->count("--comforts") && o.comforts != "on" && o.comforts != "off")
        return bad("--comforts: expected on or off, got \"" + o.comforts + "\"");
    if (app->count("--choose") && o.choose != "first" && o.choose != "random" && o.choose != "cheapest")
        return bad("--choose: expected first, random or cheapest, got \"" + o.choose + "\"");
    if (app->count("--choices")) {
        if (!o.autoplay) return bad("--choices: goes with --autoplay");
        if (app->count("--choose")) return bad("--choices: --choose picks in another way; give one of them");
        std::string item;
        // Runs one step past the last character so that the end of the text closes a number just
        // as a comma does. "1,0,2" stores 1 at index 1, 0 at index 3 and 2 at index 5, the end. An
        // empty value, a doubled comma or a trailing comma leaves item empty and is refused.
        for (size_t i = 0; i <= o.choices.size(); ++i) {
            if (i < o.choices.size() && o.choices[i] != ',') {
                item += o.choices[i];
                continue;
            }
            int number = 0;
            // The digit test rules out "-1", which would otherwise parse as an int; values above
            // 99 are refused too.
            if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || !ParseWhole(item, number) ||
                number > 99)
                return bad("--choices: expected option numbers from 0 separated by commas (1,0,2), got \"" + o.choices + "\"");
            o.choiceList.push_back(number);
            item.clear();
        }
    }
    if (app->count("--part") && (o.part.empty() || o.chapter.empty()))
        return bad("--part: expected a part name, and --chapter with it");
    if (app->count("--clock-offset")) {
        double hours = 0;
        // 87840 hours, counting every year as 366 days. The limit applies to the absolute value,
        // so the clock can be moved back as well as forward.
        constexpr double kTenYears = 24 * 366 * 10;
        if (!ParseWhole(raw.clockOffset, hours) || !std::isfinite(hours) || std::fabs(hours) > kTenYears)
            return bad("--clock-offset: expected a number of hours within ten years, got \"" + raw.clockOffset + "\"");
        o.clockOffsetHours = hours;
    }
    if (app->count("--at")) {
        const std::vector<std::string>& screens = LaunchScreens();
        // Without this case the message below would list no names at all.
        if (screens.empty()) return bad("--at: this program opens no screen by name");
        if (std::find(screens.begin(), screens.end(), o.at) == screens.end())
            return bad("--at: expected " + OneOf(screens) + ", got \"" + o.at + "\"");
    }
    // With an error_code, is_directory returns false instead of throwing when the path cannot be
    // examined, so that case gets the same message as a missing folder.
    std::error_code ec;
    if (app->count("--content") && !std::filesystem::is_directory(o.content, ec))
        return bad("--content: no folder at \"" + o.content + "\"");
    if (app->count("--chapter") && o.chapter.empty()) return bad("--chapter: expected a scene name");
    if (app->count("--screenshot") && o.screenshot.empty()) return bad("--screenshot: expected a file path");
    if (app->count("--data-dir") && o.dataDir.empty()) return bad("--data-dir: expected a folder");
    if (app->count("--phrase-shots") && (o.phraseShots.empty() || !o.autoplay))
        return bad("--phrase-shots: expected a folder, and --autoplay with it");
    if (app->count("--record") && o.record.empty()) return bad("--record: expected a file path");
    if (app->count("--replay")) {
        if (o.replay.empty()) return bad("--replay: expected a file path");
        if (app->count("--record")) return bad("--replay: a replay cannot be recorded again (--record)");
        if (o.watch) return bad("--replay: a replay plays the content it was recorded on (--watch)");
        if (app->count("--seconds")) return bad("--replay: the recording says when the run ends (--frames may stop it sooner)");
        // The names are listed without dashes, and each must be an option MakeApp registers,
        // because CLI11's count throws for an unknown name and this call is outside the try block.
        for (const char* flag : kPlayChangingFlags)
            if (app->count(std::string("--") + flag))
                return bad(std::string("--replay: --") + flag + " comes from the recording and cannot be given");
    }
    return o;
}

// Replaces the whole list rather than adding to it. Call it before ParseLaunchOptions, which
// refuses every --at while the list is empty.
void SetLaunchScreens(std::vector<std::string> names) { LaunchScreens() = std::move(names); }

std::string LaunchHelpText() {
    // These two only give the options something to bind to; nothing is parsed into them.
    LaunchOptions o;
    RawValues raw;
    return MakeApp(o, raw)->help();
}

}  // namespace platform
