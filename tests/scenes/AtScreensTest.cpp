/*
 * Holds the AtScreens table, the --at option, its help text and the README to the same screen
 * names. The tests walk AtScreens::All, so a new row is covered without a change here. The first
 * test gives the table to the command-line parser before parsing and empties that list at its end,
 * since it is state outside the test.
 */
#include "scenes/AtScreens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/Files.h"
#include "platform/store/CommandLine.h"

namespace {

// Empty when the name is refused, with the reason in error. argv points into screen, which
// outlives the call.
std::optional<platform::LaunchOptions> ParseAt(const std::string& screen, std::string& error) {
    const std::vector<const char*> argv = {"velmora", "--at", screen.c_str()};
    bool help = false;
    return platform::ParseLaunchOptions(int(argv.size()), argv.data(), error, help);
}

// Every row of the table is a screen the command line opens, named once, and no other name is.
TEST(AtScreensTest, TheCommandLineTakesEveryScreenOfTheTableAndNoOther) {
    AtScreens::GiveToCommandLine();
    std::set<std::string_view> seen;
    for (const AtScreen& screen : AtScreens::All) {
        EXPECT_TRUE(seen.insert(screen.name).second) << screen.name << " is named twice";
        EXPECT_FALSE(screen.reached.empty()) << screen.name;
        EXPECT_EQ(AtScreens::Find(screen.name), &screen);
        std::string error;
        EXPECT_TRUE(ParseAt(std::string(screen.name), error)) << error;
        EXPECT_NE(platform::LaunchHelpText().find(std::string(screen.name)), std::string::npos) << screen.name;
    }
    // Matching is exact: a capital letter or a trailing space is enough to be refused.
    for (const char* unknown : {"Home", "settings ", "menu"}) {
        std::string error;
        EXPECT_FALSE(ParseAt(unknown, error)) << unknown;
        EXPECT_EQ(AtScreens::Find(unknown), nullptr) << unknown;
        for (const AtScreen& screen : AtScreens::All)
            EXPECT_NE(error.find(std::string(screen.name)), std::string::npos) << error;
    }
    platform::SetLaunchScreens({});
}

// The player's documentation names every screen in the --at row of its flags table.
TEST(AtScreensTest, TheReadmeNamesEveryScreen) {
    const std::string readme = files::ReadFile(std::filesystem::path(VELMORA_SOURCE_DIR) / "README.md");
    const size_t row = readme.find("| `--at SCREEN` |");
    ASSERT_NE(row, std::string::npos);
    // Only this row counts, not a mention elsewhere in the README.
    const std::string line = readme.substr(row, readme.find('\n', row) - row);
    for (const AtScreen& screen : AtScreens::All)
        EXPECT_NE(line.find("`" + std::string(screen.name) + "`"), std::string::npos) << screen.name;
}

}  // namespace
