#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "integration/VelmoraRun.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using files::ReadFile;
using files::WriteFile;

// One kind of damage. The name becomes part of the test's name and of its scratch folder, so it
// must be unique and made of letters, digits or underscores.
struct RunCase {
    const char* name;
    std::function<void(const fs::path& content)> damage;
    const char* line;  // what the program must print: file, place and sentence
};

// GoogleTest finds this by argument type and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// The real program on a damaged copy of the shipped content: it lists nothing and starts
// nothing, and says where the damage is.
class DamagedContentRun : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / (("velmora-damaged-" + std::string(GetParam().name)) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        content = scratch / "content";
        fs::create_directories(scratch);
        // Each case damages a full copy of its own, so the shipped content and the other cases
        // stay as they were.
        fs::copy(VELMORA_CONTENT_DIR, content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(scratch); }

    fs::path scratch;
    fs::path content;
};

TEST_P(DamagedContentRun, ListAndStartExitNonZeroNamingFileAndPlace) {
    // A start on the content as shipped remembers it passed; the damage done since is found all the same.
    VelmoraRun clean = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--frames", "1"},
                                  scratch / "clean", "", content);
    ASSERT_EQ(clean.status, 0) << clean.err;
    // Without this marker the later start would check the content for lack of a record, and the
    // test would say nothing about damage done after a passed check.
    ASSERT_TRUE(fs::exists(scratch / "data" / "content-checked.txt"));
    GetParam().damage(content);

    // The listing is given no data folder, so its failure does not depend on the marker.
    VelmoraRun list = RunVelmora({"--list"}, scratch / "list", "", content);
    EXPECT_NE(list.status, 0);
    EXPECT_EQ(list.out, "") << "no chapter is listed from damaged content";
    EXPECT_NE(list.err.find(GetParam().line), std::string::npos) << list.err;

    const fs::path shot = scratch / "shot.png";
    // Uses the data folder of the intact start, so the marker is present and must not keep the
    // damage from being found.
    VelmoraRun start = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--frames", "3",
                                   "--screenshot", shot.string()},
                                  scratch / "start", "", content);
    EXPECT_NE(start.status, 0);
    EXPECT_NE(start.err.find(GetParam().line), std::string::npos) << start.err;
    EXPECT_FALSE(fs::exists(shot)) << "the game started";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedContentRun,
    ::testing::Values(
        RunCase{"Skeleton",
                [](const fs::path& c) {
                    const fs::path file = c / "Skeletons/Vanessa.json";
                    std::string text = ReadFile(file);
                    // The 7 covers the five letters and both quotes. If the key were not found,
                    // replace would throw, so the case cannot go on with an undamaged file.
                    text.replace(text.find("\"bones\""), 7, "\"bone\"");
                    WriteFile(file, text);
                },
                "Skeletons/Vanessa.json: /bone: Unknown field \"bone\"."},
        RunCase{"CsvRow",
                [](const fs::path& c) {
                    const fs::path file = c / "Localization/Interface.csv";
                    // Right under the header, so the place does not move as the table grows.
                    std::string text = ReadFile(file);
                    text.insert(text.find('\n') + 1, "UI_900,открыто,open\n");
                    WriteFile(file, text);
                },
                "Localization/Interface.csv: line 2: 3 fields where the header has 4"},
        RunCase{"PictureHeader",
                [](const fs::path& c) {
                    // 40000 x 40000 in the header, the rest of the picture as it was.
                    const fs::path file = c / "Backgrounds/OP_kitchen_day_wide.png";
                    std::string bytes = ReadFile(file);
                    // A PNG has its width at byte 16 and its height at byte 20, each as four bytes
                    // with the highest first. The bytes 00 00 9c 40 make 0x9c40, or 156 * 256 + 64
                    // = 40000. The header's checksum is not updated, yet the expected sentence is
                    // about the size, so the size has to be judged before a checksum error can end
                    // the check.
                    for (int at : {16, 20}) {
                        bytes[at] = 0;
                        bytes[at + 1] = 0;
                        bytes[at + 2] = char(0x9c);
                        bytes[at + 3] = 0x40;
                    }
                    WriteFile(file, bytes);
                },
                "Backgrounds/OP_kitchen_day_wide.png: (root): the picture \"Backgrounds/OP_kitchen_day_wide.png\" (in the "
                "background list \"Book_1_Backgrounds\") is 40000x40000 pixels; a picture may be at most 4096 pixels on a side"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
