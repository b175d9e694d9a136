// The explorer's paths of the demo book against the game itself played by autoplay from home:
// the same parts in the same order, chapter after chapter, with the fork values of one chapter
// read in the next, and the same crystals left at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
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
    std::vector<int> picked;  // the option taken at each choice, in turn
    std::string stuckAt;      // where a path that did not come home stopped
};

// Every path explore played, from its transcripts.
std::vector<Explored> ExploreDemo(const fs::path& scratch) {
    const fs::path transcripts = scratch / "transcripts";
    VelmoraRun explore = RunVelmora({"explore", "Book_1", "--transcripts", transcripts.string()}, scratch / "explore");
    EXPECT_NE(explore.out.find("errors logged: 0\n"), std::string::npos) << explore.out << explore.err;
    std::vector<Explored> paths;
    for (int n = 1; fs::exists(transcripts / ("path_" + std::to_string(n) + ".txt")); ++n) {
        const Lines lines = ReadTranscript(transcripts / ("path_" + std::to_string(n) + ".txt"));
        Explored path{Parts(lines), CrystalsLeft(lines), !lines.empty() && lines.back() == std::vector<std::string>{"home"}, {}, {}};
        for (const auto& line : lines)
            if (line.size() >= 2 && line[0] == "stuck") path.stuckAt = line[1];
        paths.push_back(std::move(path));
    }
    // The options of each path as explore reports them: "path 7: choices 0 1 0; ...".
    std::stringstream report(explore.out);
    for (std::string line; std::getline(report, line);) {
        size_t n = 0;
        char colon = 0;
        std::string word;
        std::stringstream words(line.substr(0, line.find(';')));
        if (!(words >> word) || word != "path" || !(words >> n >> colon >> word) || word != "choices" || n < 1 ||
            n > paths.size())
            continue;
        for (int c; words >> c;) paths[n - 1].picked.push_back(c);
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

// Every path explore played, played again by autoplay from home on a fresh data folder with
// that path's options given in turn: the same parts, the same crystals left, and the same end.
// A path explore calls stuck ends autoplay with status 1 at the same choice, for the same reason.
TEST_F(ExploreAgreesWithPlay, EveryExplorePathPlayedByAutoplayFromHomeEndsTheSame) {
    std::vector<Explored> paths = ExploreDemo(scratch);
    ASSERT_FALSE(paths.empty());
    std::vector<size_t> numbers;  // each path's number in explore's report
    for (size_t i = 0; i < paths.size(); ++i) numbers.push_back(i + 1);
#ifdef __SANITIZE_ADDRESS__
    // A game under the sanitizers is several times slower: the normal build plays every path,
    // this one every seventh (prime to the demo's 2, 3 and 4 options, so each option of every
    // choice comes up, paid and stuck paths among them).
    std::vector<Explored> sample;
    std::vector<size_t> sampled;
    for (size_t i = 0; i < paths.size(); i += 7) {
        sample.push_back(paths[i]);
        sampled.push_back(i + 1);
    }
    paths = std::move(sample);
    numbers = std::move(sampled);
#endif
    std::vector<VelmoraRun> runs(paths.size());
    {
        // A few games at a time, each in its own folder.
        const size_t atOnce = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8);
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (size_t w = 0; w < atOnce; ++w)
            workers.emplace_back([&] {
                for (size_t i = next++; i < paths.size(); i = next++) {
                    std::string choices;
                    for (int c : paths[i].picked) choices += (choices.empty() ? "" : ",") + std::to_string(c);
                    std::vector<std::string> args = {"--headless", "--data-dir", (scratch / ("data" + std::to_string(i))).string(),
                                                     "--autoplay", "--transcript"};
                    if (!choices.empty()) args.insert(args.end(), {"--choices", choices});
                    runs[i] = RunVelmora(args, scratch / ("run" + std::to_string(i)));
                    fs::remove_all(scratch / ("data" + std::to_string(i)));
                }
            });
        for (std::thread& worker : workers) worker.join();
    }
    std::cout << "path\tparts equal\tcrystals explore/autoplay\tend explore/autoplay\n";
    for (size_t i = 0; i < paths.size(); ++i) {
        const Explored& path = paths[i];
        const VelmoraRun& run = runs[i];
        const Lines lines = run.Lines();
        const std::vector<std::string> parts = Parts(lines);
        const int crystals = CrystalsLeft(lines);
        std::string stuck;
        for (const auto& line : lines)
            if (line.size() >= 2 && line[0] == "stuck") stuck = line[1];
        std::cout << numbers[i] << "\t" << (parts == path.parts ? "yes" : "NO") << "\t" << path.crystalsLeft << "/" << crystals
                  << "\t" << (path.home ? "home" : "stuck") << "/" << (run.status == 0 ? "home" : "stuck") << "\n";
        SCOPED_TRACE("path " + std::to_string(numbers[i]));
        EXPECT_EQ(parts, path.parts);
        EXPECT_EQ(crystals, path.crystalsLeft);
        EXPECT_EQ(run.status, path.home ? 0 : 1) << run.err;
        if (path.home) {
            EXPECT_EQ(stuck, "");
        } else {
            // Explore adds the part and chapter to autoplay's own words.
            EXPECT_FALSE(stuck.empty()) << run.err;
            EXPECT_EQ(path.stuckAt.rfind(stuck, 0), 0u) << path.stuckAt << " against " << stuck;
        }
    }
}
