/*
 * Checks that a process killed without warning leaves the wallet and its purchases consistent on
 * disk. A forked child changes balances and matching counters frame after frame and writes one
 * byte to a pipe for each finished frame. After a set number of bytes the parent kills it, waits
 * for its end, reopens the store file and recomputes the balances from the counters. Payment and
 * grant must have reached the file together for the sums to match.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesFlushHook.h"
#include "platform/store/PreferencesStore.h"

using namespace platform;

namespace {

// Each frame spends 3 crystals and adds 1, a net loss of 2, so this lasts for about 50000 frames
// and no purchase fails within the few the test waits for.
constexpr int kStartCrystals = 100000;

// The child: frame after frame, a burst of wallet changes with what each one grants, until it
// is killed. Each finished frame is reported on `progress`.
[[noreturn]] void RunBurst(const std::filesystem::path& file, int progress) {
    RuntimeContext context;
    Log::SetEchoEnabled(false);
    auto store = PreferencesStore::Open(file);
    PlayerPrefs::SetCurrent(store.get());
    PlayerPrefs::SetInt("Crystals_save_key", kStartCrystals);
    PlayerPrefs::Save();
    EngineConfig config;
    config.fixedStep = true;
    Engine engine(config);
    PreferencesFlushHook flush;
    // Attached before the burst, because the parent expects every frame it was told about to be in
    // the file.
    engine.AddHooks(&flush);
    engine.scenes().Register("Test", "Scenes/Test", nullptr);
    engine.scenes().LoadScene("Test");
    Node* node = CreateNode("Wallet");
    node->SetActive(false);
    Timer* timer = node->AddComponent<Timer>();
    Wallet* wallet = node->AddComponent<Wallet>();
    wallet->SetTicketRecoveryTimer(timer);
    node->SetActive(true);
    engine.StepFrames(1);
    // The counters live in the same store as the balances, which is what makes them comparable
    // after the kill.
    auto bump = [](const char* key) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1); };
    for (;;) {
        wallet->TrySpendCrystals(3, [&] { bump("items"); });
        wallet->AddCrystals(1);
        bump("crystalsAdded");
        // Starting the recovery countdown flushes the store in the middle of the burst.
        wallet->TrySpendTickets(1, [&] { bump("chapters"); });
        wallet->AddTickets(1);
        bump("ticketsAdded");
        engine.StepFrames(1);
        const char done = 1;
        // The byte is sent only after the frame has ended. A failed write ends the child with a
        // plain exit code, which the parent's WIFSIGNALED check tells apart from the kill; _exit
        // also skips the exit handlers inherited from the test process.
        if (write(progress, &done, 1) != 1) _exit(3);
    }
}

TEST(WalletKill, AChildKilledInABurstLeavesOnlyCommittedWholePurchases) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-kill-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::filesystem::path file = dir / "prefs.sqlite3";

    for (int frames : {1, 7, 40}) {
        SCOPED_TRACE(frames);
        std::filesystem::remove(file);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunBurst(file, fds[1]);
        }
        // Without closing its own copy of the write end, the parent would block in read forever if
        // the child died early; this way it gets 0 and the assertion fails.
        close(fds[1]);
        char byte = 0;
        for (int seen = 0; seen < frames;) {
            ASSERT_EQ(read(fds[0], &byte, 1), 1) << "the child stopped by itself";
            ++seen;
        }
        kill(child, SIGKILL);
        int status = 0;
        // The file is reopened only once the child is gone, so nobody else is still writing to it.
        waitpid(child, &status, 0);
        close(fds[0]);
        EXPECT_TRUE(WIFSIGNALED(status));

        auto store = PreferencesStore::Open(file);
        const int crystals = store->GetInt("Crystals_save_key", -1);
        const int tickets = store->GetInt("Tickets_save_key", 2);
        const int items = store->GetInt("items", 0);
        const int chapters = store->GetInt("chapters", 0);
        // At least, not exactly: the child keeps running between its last counted byte and the
        // signal.
        EXPECT_GE(items, frames);
        EXPECT_GE(crystals, 0);
        EXPECT_GE(tickets, 0);
        // After 7 whole frames this gives 100000 - 21 + 7 = 99986. It must also hold for a kill
        // after the flush inside frame 8: 8 purchases and 8 added crystals give 99984, and the
        // tickets 2 - 8 + 7 = 1.
        EXPECT_EQ(crystals, kStartCrystals - 3 * items + store->GetInt("crystalsAdded", 0));
        EXPECT_EQ(tickets, 2 - chapters + store->GetInt("ticketsAdded", 0));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
