// A book the content adds on its own: a new character, a new fork key and its own progress
// slot, declared by the content (tests/books/ThirdBook) over a copy of the shipped folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "integration/VelmoraRun.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixture = fs::path(VELMORA_SOURCE_DIR) / "tests/books/ThirdBook";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The shipped content with the third book added, listed first so that home opens it.
fs::path MakeContent(const fs::path& scratch) {
    const fs::path content = scratch / "content";
    fs::copy(VELMORA_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::copy(kFixture / "Characters", content / "Characters", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(kFixture / "Story", content / "Story", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Mira wears another character's drawing; her own skeleton file is what the cast names.
    fs::copy_file(content / "Skeletons/Vanessa.json", content / "Skeletons/Mira.json");
    std::string books = Read(content / "Books/Books.json");
    books.replace(books.find("\"BookProgressData\": {") + 21, 0, "\n    \"Lantern_Progress\": { \"_key\": \"Book_3\" },");
    books.replace(books.find("\"BookInformation\": {") + 20, 0, "\n" + Read(kFixture / "Books.json.part"));
    Write(content / "Books/Books.json", books);
    for (const char* table : {"Story", "Speakers", "Books"})
        Write(content / "Localization" / (std::string(table) + ".csv"),
              Read(content / "Localization" / (std::string(table) + ".csv")) +
                  Read(kFixture / (std::string(table) + ".csv.part")));
    return content;
}

class ThirdBook : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("velmora-third-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        content = MakeContent(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch, content;
};

TEST_F(ThirdBook, PassesCheckAndPlaysFromHomeKeepingItsOwnSlotAndForkKey) {
    VelmoraRun check = RunVelmora({"check"}, scratch / "check", "", content);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("error:"), std::string::npos) << check.out;

    VelmoraRun graph = RunVelmora({"graph", "Book_3"}, scratch / "graph", "", content);
    EXPECT_EQ(graph.status, 0) << graph.err;
    EXPECT_NE(graph.out.find("B3C1_Answer"), std::string::npos) << graph.out;
    EXPECT_NE(graph.out.find("MiraTrustsVelmora"), std::string::npos) << graph.out;

    VelmoraRun explore = RunVelmora({"explore", "Book_3"}, scratch / "explore", "", content);
    EXPECT_EQ(explore.status, 0) << explore.out << explore.err;
    EXPECT_NE(explore.out.find("path 2: choices 1; 0 crystals, 0 ads, 0 tickets; 20 crystals left; comes home"), std::string::npos) << explore.out;

    // A save made with the demo as it ships loses nothing under the content with the new book.
    const fs::path report = scratch / "save-check.txt";
    const std::string command = std::string("'") + VELMORA_BINARY + "' save-check '" + VELMORA_CONTENT_DIR + "' '" +
                                content.string() + "' > '" + report.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Read(report);
    EXPECT_EQ(Read(report), "");

    const fs::path data = scratch / "data";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--autoplay", "--transcript", "--lang", "EN",
                                 "--seed", "3"},
                                scratch / "run", "", content);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    auto scenes = run.Lines("scene");
    EXPECT_TRUE(std::any_of(scenes.begin(), scenes.end(), [](auto& l) { return l.at(1) == "Book_3_Chapter_1"; }))
        << run.out;
    // The new character speaks under her own name; the fork her key steers takes its first line.
    auto phrases = run.Lines("phrase");
    EXPECT_TRUE(std::any_of(phrases.begin(), phrases.end(),
                            [](auto& l) { return l.at(2) == "Mira" && l.at(3) == "You came back."; }))
        << run.out;
    auto finished = run.Lines("finished");
    ASSERT_EQ(finished.size(), 1u) << run.out;
    EXPECT_EQ(finished[0].at(1), "Lantern");

    auto saves = platform::PreferencesStore::Open(data / "prefs.sqlite3");
    ASSERT_TRUE(saves);
    EXPECT_EQ(saves->GetInt("MiraTrustsVelmora", -1), 1);
    EXPECT_EQ(saves->GetString("Book_3_scene", ""), "Book_3_Chapter_1");
}

}  // namespace
