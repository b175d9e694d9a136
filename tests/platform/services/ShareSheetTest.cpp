/*
 * Tests that DesktopShareSheet puts a share into a numbered folder and reports the outcome later.
 * The sheets post to the fixture's MainThreadDispatcher, which is hooked to the engine, so a
 * completion runs during Step() and not inside Share(). Record() makes completions that append
 * result, target and frame number to outcomes, which the tests then compare.
 */
#include <gtest/gtest.h>

#include "platform/services/DesktopShareSheet.h"
#include "ServiceTestParts.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class ShareSheetTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        // The hook lets Step() run what the sheets post. The engine is given a plain pointer to a
        // member of this fixture, so TearDown removes it while both still exist.
        engine->AddHooks(&dispatcher);
        screenshot = tempDir / "cache" / "shared img.png";
        std::filesystem::create_directories(screenshot.parent_path());
        std::ofstream(screenshot, std::ios::binary) << "first picture";
    }
    void TearDown() override {
        engine->RemoveHooks(&dispatcher);
        EngineFixture::TearDown();
    }
    struct Outcome {
        std::string result, target;
        uint64_t frame;
    };
    // The completion keeps a pointer to the fixture and reads the engine's frame when it runs, not
    // when the share was made.
    ShareCompletion Record() {
        return [this](ShareResult result, const std::string& target) {
            outcomes.push_back({ShareResultName(result), target, engine->currentFrame()});
        };
    }
    MainThreadDispatcher dispatcher;
    std::filesystem::path screenshot;
    std::vector<Outcome> outcomes;
};

TEST_F(ShareSheetTest, EachShareLandsInItsOwnFolderAndReportsInTheNextFrame) {
    DesktopShareSheet sheet(tempDir / "data", dispatcher);
    sheet.Share({screenshot, "", "Read Velmora  ", "https://example.com/store"}, Record());
    // The game overwrites the same file for its next share right away.
    std::ofstream(screenshot, std::ios::binary | std::ios::trunc) << "second picture";
    sheet.Share({screenshot, "", "again", "https://example.com/store"}, Record());
    EXPECT_TRUE(outcomes.empty()) << "the completion comes later";
    Step();

    const auto first = tempDir / "data" / "shared" / "1";
    const auto second = tempDir / "data" / "shared" / "2";
    EXPECT_EQ(ReadFile(first / "shared img.png"), "first picture");
    // The text is written as given, with its two trailing spaces.
    EXPECT_EQ(ReadFile(first / "text.txt"), "Read Velmora  ");
    EXPECT_EQ(ReadFile(first / "address.txt"), "https://example.com/store");
    EXPECT_EQ(ReadFile(second / "shared img.png"), "second picture");
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto& o : outcomes) {
        EXPECT_EQ(o.result, "Success");
        EXPECT_EQ(o.target, "desktop-folder");
        // Both shares were made before the first step, so both completions run in frame 1.
        EXPECT_EQ(o.frame, 1u);
    }

    // A later run numbers on from what is there.
    DesktopShareSheet later(tempDir / "data", dispatcher);
    // A share without an image is accepted too. Folders 1 and 2 exist, so the new sheet takes 3,
    // and lastFolder() is set without another step.
    later.Share({"", "", "text only", ""}, Record());
    EXPECT_EQ(later.lastFolder(), tempDir / "data" / "shared" / "3");
}

TEST_F(ShareSheetTest, FailuresAreReportedAsFailuresAndLeaveNothingBehind) {
    const auto blocked = tempDir / "blocked";
    std::ofstream(blocked) << "a file where the data folder should be";
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> folder;
        ShareRequest request;
    };
    // Between them these cases cover a missing image, a directory given as the image, an empty
    // request, no data folder, and a data folder path taken by a plain file.
    const Case cases[] = {
        {"missing file", tempDir / "data", {tempDir / "nowhere.png", "", "t", "https://example.com"}},
        {"folder as file", tempDir / "data", {tempDir / "cache", "", "t", "https://example.com"}},
        {"nothing to share", tempDir / "data", {}},
        {"no data folder", std::nullopt, {screenshot, "", "t", ""}},
        {"unwritable data folder", blocked, {screenshot, "", "t", ""}},
    };
    for (const Case& c : cases) {
        DesktopShareSheet sheet(c.folder, dispatcher);
        sheet.Share(c.request, Record());
        // Stepping inside the loop makes outcomes.back() the result of this case; the size check
        // after the loop then shows one completion per case.
        Step();
        ASSERT_FALSE(outcomes.empty()) << c.what;
        EXPECT_EQ(outcomes.back().result, "Failure") << c.what;
        EXPECT_EQ(outcomes.back().target, "") << c.what;
    }
    EXPECT_EQ(outcomes.size(), std::size(cases));
    std::error_code ec;
    // Passes if the folder was never made or was left empty. The error_code overloads report a
    // file system error through ec instead of throwing.
    EXPECT_TRUE(!std::filesystem::exists(tempDir / "data" / "shared", ec) ||
                std::filesystem::is_empty(tempDir / "data" / "shared", ec));
}

}  // namespace
