// The explorer's first path of the demo book (the first option at every choice) against the
// game itself played by autoplay, which takes the first choice: the same parts in the same
// order, chapter after chapter, with the fork values of chapter 1 read in chapter 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "integration/VelmoraRun.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Parts(const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::string> parts;
    for (const auto& line : lines)
        if (line.size() >= 2 && line[0] == "part") parts.push_back(line[1]);
    return parts;
}

}  // namespace

TEST(ExploreAgreesWithPlay, FirstPathPlaysTheSamePartsAsAutoplay) {
    const fs::path scratch = fs::temp_directory_path() / ("velmora-explore-play-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    const fs::path data = scratch / "data";
    std::vector<std::string> played;
    for (const char* chapter : {"Book_1_Chapter_1", "Book_1_Chapter_2", "Book_1_Chapter_3"}) {
        VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", chapter, "--autoplay", "--transcript"},
                                    scratch / chapter);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& part : Parts(run.Lines())) played.push_back(part);
    }

    const fs::path transcripts = scratch / "transcripts";
    VelmoraRun explore = RunVelmora({"explore", "Book_1", "--transcripts", transcripts.string()}, scratch / "explore");
    ASSERT_EQ(explore.status, 0) << explore.out << explore.err;
    std::ifstream in(transcripts / "path_1.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(text, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        lines.push_back(fields);
    }
    EXPECT_EQ(Parts(lines), played);
    EXPECT_GT(played.size(), 10u);
    fs::remove_all(scratch);
}
