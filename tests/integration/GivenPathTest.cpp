// Autoplay on a path given on the command line: from a part of the chapter's list, with the
// options named in turn, and a `choice taken` line for each option picked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "integration/VelmoraRun.h"

namespace fs = std::filesystem;

namespace {

// Plays one chapter headless with the flags of each case and compares the transcript with the
// parts and options expected. The flags are added to a fixed command line, the run's transcript
// lines are split into two lists, and both must match in full and in order. A separate test covers
// a start from an unknown part, which must be refused.
struct PathCase {
    const char* name;
    std::vector<std::string> flags;
    std::vector<std::string> parts;   // the parts played, in order
    std::vector<std::string> taken;   // the options picked: index and label
};

// The case name ends up in both the folder and the test's name, so it must be unique and hold only
// letters, digits or underscores.
class GivenPath : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("velmora-path-" + std::string(GetParam().name) + "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_P(GivenPath, PlaysThePartsOfThatPathAndNamesEachOptionTaken) {
    const PathCase& c = GetParam();
    std::vector<std::string> args = {"--headless", "--data-dir", (scratch / "data").string(), "--chapter", "Book_1_Chapter_1",
                                     "--autoplay", "--transcript", "--lang", "EN"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    VelmoraRun run = RunVelmora(args, scratch / "run");
    // Stops here on a failed run, as its transcript would only add misleading differences.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::string> parts, taken;
    for (const auto& line : run.Lines("part")) parts.push_back(line.at(1));
    for (const auto& line : run.Lines("choice"))
        if (line.at(1) == "taken") taken.push_back(line.at(2) + " " + line.at(3));
    EXPECT_EQ(parts, c.parts) << run.out;
    EXPECT_EQ(taken, c.taken) << run.out;
}

// The second case starts after the first choice, so its single "1" goes to the first choice met
// from there. The first and last cases both take the extinguisher yet reach different mornings, so
// the earlier choice must carry through to that fork.
INSTANTIATE_TEST_SUITE_P(
    Demo, GivenPath,
    ::testing::Values(
        PathCase{"SecondThenFirst", {"--choices", "1,0"},
                 {"B1C1_Arrival", "B1C1_Choice", "B1C1_Kitchen", "B1C1_Wardrobe", "B1C1_Intruder", "B1C1_Intruder_Choice",
                  "B1C1_Extinguisher", "B1C1_Morning_Quiet", "B1C1_End"},
                 {"1 Search the kitchen", "0 Grab the fire extinguisher"}},
        PathCase{"FromAPartWithTheSecondOption", {"--part", "B1C1_Intruder", "--choices", "1"},
                 {"B1C1_Intruder", "B1C1_Intruder_Choice", "B1C1_Fight", "B1C1_Morning_Quiet", "B1C1_End"},
                 {"1 Face the stranger"}},
        // Numbers past a choice's options, and choices past the list, take the first.
        PathCase{"PastTheOptions", {"--choices", "7"},
                 {"B1C1_Arrival", "B1C1_Choice", "B1C1_Attic", "B1C1_Wardrobe", "B1C1_Intruder", "B1C1_Intruder_Choice",
                  "B1C1_Extinguisher", "B1C1_Morning_Vanessa", "B1C1_End"},
                 {"0 Climb to the attic", "0 Grab the fire extinguisher"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GivenPathErrors, APartNotOnTheChapterListIsRefusedWithTheParts) {
    const fs::path scratch = fs::temp_directory_path() / ("velmora-path-bad-" + std::to_string(getpid()));
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--chapter", "Book_1_Chapter_1",
                                 "--part", "B1C1_Nowhere"},
                                scratch / "run");
    // There is no fixture to clean up here, so the folder goes before the checks, which need only
    // the status and text already held in run.
    fs::remove_all(scratch);
    EXPECT_EQ(run.status, 2);
    // Only the start of the list is matched, so parts added later in the chapter do not break the
    // test.
    EXPECT_NE(run.err.find("has no part \"B1C1_Nowhere\" on its list; it has B1C1_Arrival, B1C1_Choice"), std::string::npos)
        << run.err;
}

}  // namespace
