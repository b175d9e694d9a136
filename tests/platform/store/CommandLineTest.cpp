/*
 * Runs argument lists through ParseLaunchOptions and checks the options it fills in or the error
 * it gives instead. The tables go through the Parse helper, and each test reads three results
 * together: the optional, the error text and the help flag. A good list gives options, no error
 * and help off; a bad one gives an error and no options; --help gives neither options nor an
 * error, only the flag. The screen names that --at accepts are not part of the arguments:
 * SetLaunchScreens sets them beforehand, and they stay set from one parse to the next.
 */
#include "platform/store/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "StoreTestFolder.h"

using platform::LaunchOptions;

namespace {

// Builds the argument array a program would receive, with the program name in front, since parsing
// starts after it. The pointers in argv point into args, which is a copy owned by this call, so
// args must not change once they are collected.
std::optional<LaunchOptions> Parse(std::vector<std::string> args, std::string& error, bool& help) {
    args.insert(args.begin(), "velmora");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return platform::ParseLaunchOptions(int(argv.size()), argv.data(), error, help);
}

struct GoodCase {
    std::vector<std::string> args;
    // Called only after the list was accepted, so it can look at the options without checking for
    // that again.
    std::function<void(const LaunchOptions&)> check;
};

TEST(CommandLineTest, GoodArgumentLists) {
    StoreTestFolder content;
    // A folder that really exists, because --content refuses one that does not.
    const std::string dir = content.path().string();
    const GoodCase cases[] = {
        {{}, [](const LaunchOptions& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.verbose);
             EXPECT_FALSE(o.frames);
             EXPECT_FALSE(o.size);
             EXPECT_TRUE(o.language.empty());
         }},
        {{"--headless", "--frames", "120", "--screenshot", "out/shot.png"}, [](const LaunchOptions& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.frames, 120);
             EXPECT_EQ(o.screenshot, "out/shot.png");
         }},
        {{"--frames=0", "--seconds", "2.5", "--seed", "18446744073709551615"}, [](const LaunchOptions& o) {
             // The value may follow an equals sign as well as stand in the next argument. The seed
             // here is 2^64 - 1, the largest an unsigned 64-bit number holds, so it must not pass
             // through a signed or floating type.
             EXPECT_EQ(o.frames, 0);
             EXPECT_EQ(o.seconds, 2.5);
             EXPECT_EQ(o.seed, 18446744073709551615ull);
         }},
        // The largest values taken: fewer than 2^31 frames, a week of game time.
        {{"--frames", "2147483647", "--seconds", "604800"}, [](const LaunchOptions& o) {
             EXPECT_EQ(o.frames, 2147483647);
             // 7 * 24 * 3600 = 604800. The limit itself is taken; the bad cases try half a second
             // more.
             EXPECT_EQ(o.seconds, 604800.0);
         }},
        {{"--size", "360x640", "--lang", "es"}, [](const LaunchOptions& o) {
             // A failed ASSERT leaves only this lambda, which is enough to keep the lines below
             // from reading an empty size.
             ASSERT_TRUE(o.size);
             EXPECT_EQ(o.size->width, 360);
             EXPECT_EQ(o.size->height, 640);
             // Languages are accepted in lower case and kept in upper case.
             EXPECT_EQ(o.language, "ES");
         }},
        {{"--content", dir, "--data-dir", "/tmp/velmora profile", "--chapter", "Book1_Chapter2", "--autoplay",
          "--transcript", "--list", "--verbose"},
         [dir](const LaunchOptions& o) {
             EXPECT_EQ(o.content, dir);
             // The space stays inside one argument: nothing splits values again.
             EXPECT_EQ(o.dataDir, "/tmp/velmora profile");
             EXPECT_EQ(o.chapter, "Book1_Chapter2");
             EXPECT_TRUE(o.autoplay && o.transcript && o.list && o.verbose);
         }},
        {{"--chapter", "C", "--part", "P", "--autoplay", "--choices", "1,0,12"}, [](const LaunchOptions& o) {
             EXPECT_EQ(o.part, "P");
             // Order is kept, 0 is a valid option number, and numbers may have more than one
             // digit.
             EXPECT_EQ(o.choiceList, (std::vector<int>{1, 0, 12}));
         }},
        {{"--record", "run 1.txt", "--seed", "4", "--lang", "RU"}, [](const LaunchOptions& o) {
             EXPECT_EQ(o.record, "run 1.txt");
             EXPECT_TRUE(o.replay.empty());
         }},
        // What does not change the play may go with a replay; --frames stops it sooner.
        {{"--replay", "bug.txt", "--transcript", "--frames", "10", "--data-dir", "d", "--headless", "--screenshot", "s.png"},
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.replay, "bug.txt");
             EXPECT_EQ(o.frames, 10);
         }},
    };
    for (const auto& c : cases) {
        std::string error;
        // Starts as true so that the check below proves the parser sets it to false, not that it
        // was left alone.
        bool help = true;
        auto options = Parse(c.args, error, help);
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_FALSE(help);
        c.check(*options);
    }
}

struct BadCase {
    std::vector<std::string> args;
    // A part of the expected error, not all of it. Some cases give just the flag, so the wording
    // may change; others pin the reason, where one flag can fail in several ways.
    const char* mentions;
};

TEST(CommandLineTest, BadArgumentListsGiveOneLineErrors) {
    // The three large --frames values are one past the limit, too big for 32 bits and too big for
    // 64 bits. All must give the same message, so a number that overflows may neither wrap round
    // to a small one nor be called malformed. For --seconds, infinity counts as too large, while
    // "nan" is held only to naming the flag.
    const BadCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--part", "P"}, "--part: expected a part name, and --chapter with it"},
        {{"--chapter", "C", "--part", ""}, "--part: expected a part name"},
        {{"--choices", "1,0"}, "--choices: goes with --autoplay"},
        {{"--autoplay", "--choices", "1,,0"}, "--choices: expected option numbers from 0 separated by commas"},
        {{"--autoplay", "--choices", "1,-1"}, "--choices: expected option numbers"},
        {{"--autoplay", "--choices", "1.5"}, "--choices: expected option numbers"},
        {{"--autoplay", "--choices", "0", "--choose", "random"}, "--choices: --choose picks in another way"},
        {{"stray"}, "stray"},
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames", "2147483648"}, "--frames: at most 2147483647 frames"},
        {{"--frames", "99999999999"}, "--frames: at most 2147483647 frames"},
        {{"--frames", "99999999999999999999999999"}, "--frames: at most 2147483647 frames"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "604800.5"}, "--seconds: at most 604800 seconds (a week of game time)"},
        {{"--seconds", "1e300"}, "--seconds: at most 604800 seconds"},
        {{"--seconds", "inf"}, "--seconds: at most 604800 seconds"},
        {{"--seed", "-1"}, "--seed"},
        {{"--size", "720"}, "--size"},
        {{"--size", "0x100"}, "--size"},
        {{"--size", "720x"}, "--size"},
        {{"--size", "720x-5"}, "--size"},
        {{"--size", "axb"}, "--size"},
        {{"--size", "720x1280x3"}, "--size"},
        {{"--lang", "DE"}, "--lang"},
        {{"--lang", ""}, "--lang"},
        {{"--content", "/no/such/folder"}, "/no/such/folder"},
        {{"--chapter", ""}, "--chapter"},
        {{"--headless=maybe"}, "--headless"},
        {{"--record", ""}, "--record: expected a file path"},
        {{"--replay", ""}, "--replay: expected a file path"},
        {{"--replay", "bug.txt", "--record", "again.txt"}, "--replay: a replay cannot be recorded again"},
        {{"--replay", "bug.txt", "--watch"}, "--replay: a replay plays the content it was recorded on"},
        {{"--replay", "bug.txt", "--seconds", "3"}, "--replay: the recording says when the run ends"},
        {{"--replay", "bug.txt", "--lang", "EN"}, "--replay: --lang comes from the recording"},
        {{"--replay", "bug.txt", "--seed", "3"}, "--replay: --seed comes from the recording"},
        {{"--replay", "bug.txt", "--autoplay"}, "--replay: --autoplay comes from the recording"},
        {{"--replay", "bug.txt", "--comforts", "off"}, "--replay: --comforts comes from the recording"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool help = true;
        // Only for the failure messages, to tell which list went wrong.
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_FALSE(Parse(c.args, error, help)) << joined;
        EXPECT_FALSE(help) << joined;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << joined << "-> " << error;
        // The error has to fit on a single line, so not even a trailing line break is allowed.
        EXPECT_EQ(error.find('\n'), std::string::npos) << joined << "-> " << error;
    }
}

TEST(CommandLineTest, HelpIsShownNotAnError) {
    std::string error;
    bool help = false;
    // No options come back here, just as for a bad list. A caller has to look at help to tell the
    // two apart.
    EXPECT_FALSE(Parse({"--help"}, error, help));
    EXPECT_TRUE(help);
    EXPECT_TRUE(error.empty());
    const std::string text = platform::LaunchHelpText();
    // Looks for the flag names alone, so the descriptions around them can be reworded freely.
    for (const char* flag : {"--headless", "--content", "--data-dir", "--lang", "--frames", "--seconds", "--seed",
                             "--size", "--screenshot", "--list", "--chapter", "--autoplay", "--transcript", "--verbose", "--help"})
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
}

}  // namespace

namespace {

// The engine knows no screen: --at takes the names the game gives, and its help lists them.
TEST(CommandLineTest, AtTakesOnlyTheScreensTheGameGives) {
    struct Case {
        std::vector<std::string> screens;
        std::string at;
        std::string error;  // "" when taken
    };
    // Unlike --lang, the match is exact in case: "Shop" is refused where "shop" is offered. The
    // message is built from the list, with commas and a final "or" for three names, the bare name
    // for one, and a different sentence for none.
    const Case cases[] = {
        {{"home", "shop", "book"}, "book", ""},
        {{"home", "shop", "book"}, "Shop", "--at: expected home, shop or book, got \"Shop\""},
        {{"home"}, "shop", "--at: expected home, got \"shop\""},
        {{}, "home", "--at: this program opens no screen by name"},
    };
    for (const Case& c : cases) {
        // Has to come before Parse, which checks --at against the names set at that moment.
        platform::SetLaunchScreens(c.screens);
        std::string error;
        bool help = false;
        const auto options = Parse({"--at", c.at}, error, help);
        // Compares the whole message, so for an accepted name it also proves that the error stayed
        // empty.
        EXPECT_EQ(error, c.error) << c.at;
        if (c.error.empty()) {
            ASSERT_TRUE(options) << c.at;
            EXPECT_EQ(options->at, c.at);
        }
    }
    platform::SetLaunchScreens({"home", "wardrobe"});
    EXPECT_NE(platform::LaunchHelpText().find("home, wardrobe"), std::string::npos);
    // The list outlives the test, so it is emptied again to keep these names from reaching other
    // tests in the same run.
    platform::SetLaunchScreens({});
}

}  // namespace
