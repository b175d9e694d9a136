// The explorer's paths of the demo book against the game itself played by autoplay from home:
// the same parts in the same order, chapter after chapter, with the fork values of one chapter
// read in the next, and the same crystals left at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "integration/VelmoraRun.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::vector<std::string>>;

std::vector<std::string> Parts(const Lines& lines) {
    std::vector<std::string> parts;
    for (const auto& line : lines)
        if (line.size() >= 2 && line[0] == "part") parts.push_back(line[1]);
    return parts;
}

int CrystalsLeft(const Lines& lines) {
    int crystals = -1;
    for (const auto& line : lines)
        if (line.size() >= 3 && line[0] == "wallet" && line[1] == "crystals") crystals = std::stoi(line[2]);
    return crystals;
}

Lines ReadTranscript(const fs::path& file) {
    std::ifstream in(file);
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

struct Explored {
    std::vector<std::string> parts;
    int crystalsLeft = 0;
    bool home = false;
};

// Every path explore played, from its transcripts.
std::vector<Explored> ExploreDemo(const fs::path& scratch) {
    const fs::path transcripts = scratch / "transcripts";
    VelmoraRun explore = RunVelmora({"explore", "Book_1", "--transcripts", transcripts.string()}, scratch / "explore");
    EXPECT_NE(explore.out.find("errors logged: 0\n"), std::string::npos) << explore.out << explore.err;
    std::vector<Explored> paths;
    for (int n = 1; fs::exists(transcripts / ("path_" + std::to_string(n) + ".txt")); ++n) {
        const Lines lines = ReadTranscript(transcripts / ("path_" + std::to_string(n) + ".txt"));
        paths.push_back({Parts(lines), CrystalsLeft(lines), !lines.empty() && lines.back() == std::vector<std::string>{"home"}});
    }
    return paths;
}

class ExploreAgreesWithPlay : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("velmora-explore-play-" + std::to_string(getpid()));
        fs::remove_all(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

}  // namespace

TEST_F(ExploreAgreesWithPlay, FirstPathPlaysTheSamePartsAsAutoplayChapterByChapter) {
    const fs::path data = scratch / "data";
    std::vector<std::string> played;
    for (const char* chapter : {"Book_1_Chapter_1", "Book_1_Chapter_2", "Book_1_Chapter_3"}) {
        VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", chapter, "--autoplay", "--transcript"},
                                    scratch / chapter);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& part : Parts(run.Lines())) played.push_back(part);
    }
    const std::vector<Explored> paths = ExploreDemo(scratch);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front().parts, played);
    EXPECT_GT(played.size(), 10u);
}

// Each policy and seed of autoplay plays one path of the book from home, paying with the
// wallet as a player does; that path is among explore's, parts and crystals left alike. A run
// whose chapter reward a video doubled holds more than a new player who takes it as it stands,
// so it is not compared.
TEST_F(ExploreAgreesWithPlay, EveryAutoplayRunFromHomeIsAnExplorePathWithTheSameCrystalsLeft) {
    const std::vector<Explored> paths = ExploreDemo(scratch);
    ASSERT_FALSE(paths.empty());
    std::vector<std::vector<std::string>> policies = {{"--choose", "first"}, {"--choose", "cheapest"}};
    for (int seed = 1; seed <= 16; ++seed) policies.push_back({"--choose", "random", "--seed", std::to_string(seed)});
    std::set<size_t> matched;
    size_t compared = 0;
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < policies.size(); first += kAtOnce) {
        std::vector<std::future<VelmoraRun>> runs;
        for (size_t i = first; i < std::min(policies.size(), first + kAtOnce); ++i) {
            std::vector<std::string> args = {"--headless", "--data-dir", (scratch / ("data" + std::to_string(i))).string(),
                                             "--autoplay", "--transcript"};
            args.insert(args.end(), policies[i].begin(), policies[i].end());
            runs.push_back(std::async(std::launch::async,
                                      [args, at = scratch / ("run" + std::to_string(i))] { return RunVelmora(args, at); }));
        }
        for (size_t r = 0; r < runs.size(); ++r) {
            const std::string& policy = policies[first + r].back();
            const VelmoraRun run = runs[r].get();
            ASSERT_EQ(run.status, 0) << policy << run.err;
            const Lines lines = run.Lines();
            bool doubled = false;
            for (const auto& line : lines)
                if (line.size() >= 3 && line[0] == "ad" && line[1] == "rewarded" && line[2] == "a_rew_x2") doubled = true;
            if (doubled) continue;
            ++compared;
            const std::vector<std::string> parts = Parts(lines);
            const int crystals = CrystalsLeft(lines);
            size_t found = paths.size();
            for (size_t p = 0; p < paths.size() && found == paths.size(); ++p)
                if (paths[p].home && paths[p].parts == parts && paths[p].crystalsLeft == crystals) found = p;
            EXPECT_LT(found, paths.size()) << "autoplay " << policy << " came home with " << crystals
                                           << " crystals on a path explore did not";
            matched.insert(found);
        }
    }
    EXPECT_GE(compared, 2u);
    std::cout << "autoplay played " << matched.size() << " distinct paths of explore's " << paths.size() << " in "
              << compared << " runs\n";
}
