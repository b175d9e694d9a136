/*
 * Checks that a data folder has one holder at a time and that the lock ends with its holder,
 * whether the object is destroyed or its process is killed. Each probe makes a short-lived
 * DataFolderLock and reads its state; the probe is gone at the end of the line, so it does not
 * block the next one.
 */
#include "platform/store/DataFolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "ReadOnlyFolder.h"
#include "StoreTestFolder.h"

using platform::DataFolderLock;

namespace {

TEST(DataFolderLockTest, OneHolderAtATimeAndTheFolderIsFreeOnceItEnds) {
    StoreTestFolder folder;
    auto first = std::make_unique<DataFolderLock>(folder.path());
    EXPECT_EQ(first->state(), DataFolderLock::State::Held);
    // The second lock is refused even within one process, where a lock owned by the process as a
    // whole would be granted.
    EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::HeldElsewhere);
    first.reset();
    EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::Held);
}

TEST(DataFolderLockTest, AKilledHolderFreesTheFolder) {
    StoreTestFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DataFolderLock lock(folder.path());
        char held = lock.state() == DataFolderLock::State::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char held = 0;
    // Waits until the child has reported, so the next check cannot run before the lock is taken.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::HeldElsewhere);
    kill(pid, SIGKILL);
    // Returns once the child has ended; probing sooner could still find the folder locked.
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::Held);
    close(ready[0]);
    close(ready[1]);
}

TEST(DataFolderLockTest, AReadOnlyFolderStillTellsASecondGame) {
    StoreTestFolder folder;
    { DataFolderLock made(folder.path()); }  // an earlier run left the lock file
    ReadOnlyPath readOnly(folder.path());
    if (readOnly.writable()) GTEST_SKIP() << "this user writes to read-only folders";
    DataFolderLock first(folder.path());
    EXPECT_EQ(first.state(), DataFolderLock::State::Held);
    EXPECT_EQ(DataFolderLock(folder.path()).state(), DataFolderLock::State::HeldElsewhere);
}

}  // namespace
