// A finished book, reopened by whole-book autoplays: the last chapter's reward is paid for the
// reading that ended it, never again for reopening it. Also from a store written before the
// game kept the mark, where the book sits at its last chapter with the place at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmoraRun.h"
#include "foundation/StoredKeys.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;

namespace {

class ChapterRewardRun : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("velmora-reward-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        data = scratch / "data";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // The chapter rewards one autoplay met: the ones it collected (crystal gains on the way) and
    // the last one, which it stops at ("finished" line).
    std::vector<int> AutoplayRewards() {
        VelmoraRun run = RunVelmora({"--headless", "--autoplay", "--transcript", "--lang", "EN", "--data-dir",
                                     data.string()},
                                    scratch / ("run-" + std::to_string(++runs)));
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<int> rewards;
        int last = -1;
        for (const auto& line : run.Lines("wallet")) {
            if (line.size() < 3 || line[1] != "crystals") continue;
            const int now = std::stoi(line[2]);
            if (last >= 0 && (now - last == 6 || now - last == 12)) rewards.push_back(now - last);
            last = now;
        }
        for (const auto& line : run.Lines("finished")) rewards.push_back(line.size() > 3 ? std::stoi(line[3]) : 0);
        return rewards;
    }

    fs::path scratch;
    fs::path data;
    int runs = 0;
};

TEST_F(ChapterRewardRun, AFinishedBookReopenedPaysNothingAndAnOldStorePaysOnce) {
    const std::vector<int> first = AutoplayRewards();
    ASSERT_FALSE(first.empty()) << "the whole book pays its chapters";
    EXPECT_TRUE(AutoplayRewards().empty()) << "reopening the finished book paid again";

    // A store from before the mark: the same place, no mark.
    {
        auto store = platform::PreferencesStore::Open(data / "prefs.sqlite3");
        store->DeleteKey(StoredKeys::BookFinished.For("Velmora"));
        ASSERT_TRUE(store->Commit());
    }
    EXPECT_EQ(AutoplayRewards().size(), 1u);
    EXPECT_TRUE(AutoplayRewards().empty());
}

}  // namespace
