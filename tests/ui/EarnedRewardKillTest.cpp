/*
 * Checks that a chapter reward doubled by a video survives a game killed before the player
 * collects it. The test forks: the child plays up to the payout on a preferences file and sends
 * one byte down a pipe, the parent then kills it and reads the file with a store of its own.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "economy/EarnedVideoReward.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesFlushHook.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Text.h"
#include "ui/ChapterFinishPopup.h"

using namespace platform;
using Velmora2::UI::ChapterFinishPopup;

namespace {

// The child: the chapter reward on offer, doubled by a watched video, then frame after frame
// with nobody collecting, until it is killed. The frame of the payout is reported on `progress`.
[[noreturn]] void WatchAndWait(const std::filesystem::path& file, int progress) {
    RuntimeContext context;
    Log::SetEchoEnabled(false);
    auto store = PreferencesStore::Open(file);
    PlayerPrefs::SetCurrent(store.get());
    EngineConfig config;
    config.fixedStep = true;
    Engine engine(config);
    PreferencesFlushHook flush;
    engine.AddHooks(&flush);
    engine.scenes().Register("Test", "Scenes/Test", nullptr);
    engine.scenes().LoadScene("Test");
    Node* walletNode = CreateNode("Wallet");
    // The node stays off until the wallet has its timer, so it is never active half wired.
    walletNode->SetActive(false);
    Timer* timer = walletNode->AddComponent<Timer>();
    walletNode->AddComponent<Wallet>()->SetTicketRecoveryTimer(timer);
    walletNode->SetActive(true);
    Node* popupNode = CreateNode("ChapterFinish");
    popupNode->SetActive(false);
    auto* popup = popupNode->AddComponent<ChapterFinishPopup>();
    popup->Wire(popupNode->CreateChild("Close")->AddComponent<Button>(),
                popupNode->CreateChild("Take")->AddComponent<Button>(),
                popupNode->CreateChild("Reward")->AddComponent<Text>());
    engine.StepFrames(1);
    popup->Open(6);
    engine.StepFrames(1);
    popup->GetReward();  // what the ads front calls in the frame after the video paid out
    engine.StepFrames(1);
    const char done = 1;
    // _exit leaves without running the exit handlers copied from the parent; status 3 ends the
    // wait there with an end of file.
    if (write(progress, &done, 1) != 1) _exit(3);
    for (;;) engine.StepFrames(1);
}

TEST(EarnedRewardKill, AGameKilledBeforeCollectKeepsTheDoubledRewardForTheNextStart) {
    // mkdtemp writes the chosen name over the six X characters, so the string has to be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-reward-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::filesystem::path file = dir / "prefs.sqlite3";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        WatchAndWait(file, fds[1]);
    }
    // While the parent held its own write end open, read would wait forever on a child that had
    // died.
    close(fds[1]);
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1) << "the child stopped by itself";
    // SIGKILL cannot be caught, so no destructor or orderly shutdown in the child gets to save
    // anything.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    auto store = PreferencesStore::Open(file);
    // 12 is the reward of 6 doubled; -1 would mean that the key never reached the file.
    EXPECT_EQ(store->GetInt(EarnedVideoReward::KeyOf("rew_x2"), -1), 12);
    EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 20) << "nothing was collected";
    store.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
