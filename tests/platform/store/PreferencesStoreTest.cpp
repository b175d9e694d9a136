/*
 * Checks that preferences written to an SQLite file survive reopening, failed commits, damaged
 * files and a killed process. Most tests change values through one store, let Commit or the
 * destructor write them, and read them back through a store newly opened on the same file, so that
 * the answer comes from disk and not from memory. Raw SQLite connections play the part of other
 * programs and of damage. The last tests cover PlayerPrefs, the static front that passes calls to
 * whichever store is current.
 */
#include "platform/store/PreferencesStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/PlayerPrefs.h"
#include "StoreTestFolder.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PreferencesStore;

namespace {

// Shared by the writing child and the checking parent, which must agree on how many keys make a
// whole group.
constexpr int kKeysPerGroup = 100;

// Floats are compared by their bits, because == finds a NaN unequal to itself and -0.0 equal to
// 0.0.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Runs SQL on a file with a raw connection, as another program (or damage) would.
void RawSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message belongs to SQLite, so it is copied before being freed. The connection is closed
    // before the result is checked, as a failed ASSERT returns at once and would leave it open.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    StoreTestFolder folder;
    // Built from folder, so it has to be declared after it.
    std::filesystem::path file = folder / "prefs.sqlite3";
};

TEST_F(PreferencesStoreTest, ValuesSurviveReopenOnlyAfterCommit) {
    {
        auto store = PreferencesStore::Open(file);
        ASSERT_TRUE(store->persistent());
        store->SetInt("Crystals_save_key", 35);
        store->SetString("Book_1", "Part \"2\"\nwith\0nul");
        // The explicit length keeps the zero byte inside the key; from the bare literal the key
        // would end at "nul".
        store->SetString(std::string("nul\0key", 7), "v");
        EXPECT_TRUE(store->dirty());
        // Another reader sees nothing before the commit.
        auto other = PreferencesStore::Open(file);
        EXPECT_FALSE(other->HasKey("Crystals_save_key"));
        ASSERT_TRUE(store->Commit());
        EXPECT_FALSE(store->dirty());
        store->SetInt("Tickets_save_key", 2);  // left pending: the destructor commits it
    }
    auto store = PreferencesStore::Open(file);
    // The default differs from the stored value, so a lost entry cannot pass as a good one.
    EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 35);
    EXPECT_EQ(store->GetString("Book_1", ""), "Part \"2\"\nwith\0nul");
    EXPECT_EQ(store->GetString(std::string("nul\0key", 7), ""), "v");
    EXPECT_EQ(store->GetInt("Tickets_save_key", 0), 2);
    EXPECT_EQ(store->GetInt("absent", 7), 7);
    EXPECT_FALSE(store->dirty());
}

TEST_F(PreferencesStoreTest, DeletesAreCommittedInOrderWithWrites) {
    {
        auto store = PreferencesStore::Open(file);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Commit());
        store->DeleteKey("a");
        // The delete is still pending, yet reads through the same store already see it.
        EXPECT_FALSE(store->HasKey("a"));
        store->DeleteAll();
        // Order matters from here on. DeleteAll clears a, b and c, then d and b are set and d is
        // deleted, which leaves b = 5 alone. If the deletes ran after the writes, b would be lost;
        // if they ran before them, d would survive.
        store->SetInt("d", 4);
        store->SetInt("b", 5);
        store->DeleteKey("d");
        ASSERT_TRUE(store->Commit());
    }
    auto store = PreferencesStore::Open(file);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_FALSE(store->HasKey("d"));
    EXPECT_EQ(store->GetInt("b", 0), 5);
}

TEST_F(PreferencesStoreTest, KeyReadWithAnotherTypeGivesTheDefault) {
    {
        auto store = PreferencesStore::Open(file);
        store->SetInt("int", 5);
        store->SetFloat("float", 2.5f);
        store->SetString("string", "7");
        store->SetInt("retyped", 1);
        // The second write replaces both value and type, so the key no longer answers as an
        // integer.
        store->SetString("retyped", "now text");
    }
    auto store = PreferencesStore::Open(file);
    // All keys exist, so the defaults below come from the type mismatch and not from missing
    // entries. Nothing is converted: neither 5 to a float nor "7" to a number.
    for (const char* key : {"int", "float", "string", "retyped"}) EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "d"), "d");
    EXPECT_EQ(store->GetInt("string", -1), -1);
    EXPECT_EQ(store->GetFloat("string", -1.f), -1.f);
    EXPECT_EQ(store->GetInt("retyped", -1), -1);
    EXPECT_EQ(store->GetString("retyped", ""), "now text");
}

TEST_F(PreferencesStoreTest, FloatsRoundTripBitForBit) {
    // These include the values a database or a text form tends to lose: negative zero, the
    // smallest denormal, both infinities and NaN. SQLite turns a NaN bound as a double into NULL,
    // so that one cannot be stored as an ordinary number.
    const float values[] = {0.1f, 1.f / 3.f, -0.0f, 10.f, 123456.789f,
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        auto store = PreferencesStore::Open(file);
        for (size_t i = 0; i < std::size(values); ++i) store->SetFloat("f" + std::to_string(i), values[i]);
    }
    auto store = PreferencesStore::Open(file);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i), 99.f)), Bits(values[i])) << "value " << i;
}

TEST_F(PreferencesStoreTest, FailedCommitKeepsTheChangesAndRetries) {
    auto store = PreferencesStore::Open(file);
    store->SetInt("kept", 1);
    ASSERT_TRUE(store->Commit());
    // Taking the table away through another connection makes the next commits fail while the store
    // stays open.
    RawSql(file, "DROP TABLE prefs");

    LogCapture log;
    store->SetInt("pending", 2);
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->Commit());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a failing store logs once, not every frame";
    EXPECT_TRUE(store->dirty());
    // The failed change can still be read, so the running program does not notice the trouble on
    // disk.
    EXPECT_EQ(store->GetInt("pending", 0), 2);

    // The columns must be the ones the store expects, since a table of another shape counts as
    // damage on the next open.
    RawSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    EXPECT_TRUE(store->Commit());
    // Closes the store first, so that the value below is read from the file by a store that never
    // held it as pending.
    store.reset();
    auto reopened = PreferencesStore::Open(file);
    EXPECT_EQ(reopened->GetInt("pending", 0), 2);
}

// A way to spoil the file; damage receives a path at which nothing exists yet and leaves a bad
// file there.
struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
};

class PreferencesStoreDamageTest : public PreferencesStoreTest,
                                   public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreferencesStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    GetParam().damage(file);
    // Read before the store opens, because opening moves the file away and puts a new one in its
    // place.
    const std::string damagedBytes = StoreTestFolder::Read(file);
    {
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_TRUE(log.ContainsSubstring("is damaged")) << "the damage is reported";
        EXPECT_TRUE(log.ContainsSubstring("prefs.sqlite3.damaged-1"));
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("a"));
        // Compared inside EXPECT_TRUE, so that a failure does not print the whole binary file.
        EXPECT_TRUE(StoreTestFolder::Read(folder / "prefs.sqlite3.damaged-1") == damagedBytes)
            << "the damaged file is kept untouched";
        store->SetInt("fresh", 1);
    }
    // The first store has closed and committed by now. This open must find a healthy file and log
    // no error, so the repair happens once.
    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(store->GetInt("fresh", 0), 1);
}

// Makes the table with the right columns, so that the inserted row is the one thing wrong. The
// value column has no declared type, and SQLite therefore keeps text as text instead of trying to
// convert it.
void WithRows(const std::filesystem::path& file, const char* insert) {
    RawSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    RawSql(file, insert);
}

// From bytes that are no database, through tables of the wrong shape, to single bad rows. One
// wrong row condemns the whole file. 1099511627776 is 2 to the 40th and does not fit a 32-bit int,
// and 1e300 is far above the largest float, about 3.4e38. A sound database holding just a foreign
// table is also set aside, not extended.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesStoreDamageTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const std::filesystem::path& f) {
                       std::string junk;
                       for (int i = 0; i < 200; ++i) junk += "this is not a database file\n";
                       std::ofstream(f, std::ios::binary) << junk;
                   }},
        DamageCase{"WrongColumns",
                   [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)"); }},
        DamageCase{"KeyNotPrimary",
                   [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE prefs (key TEXT, type TEXT, value)"); }},
        DamageCase{"OtherTablesOnly", [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE saves (x)"); }},
        DamageCase{"IntThatIsText", [](const std::filesystem::path& f) { WithRows(f, "INSERT INTO prefs VALUES ('a', 'int', 'abc')"); }},
        DamageCase{"IntOutOfRange", [](const std::filesystem::path& f) { WithRows(f, "INSERT INTO prefs VALUES ('a', 'int', 1099511627776)"); }},
        DamageCase{"FloatThatIsText", [](const std::filesystem::path& f) { WithRows(f, "INSERT INTO prefs VALUES ('a', 'float', 'x')"); }},
        DamageCase{"FloatOutOfRange", [](const std::filesystem::path& f) { WithRows(f, "INSERT INTO prefs VALUES ('a', 'float', 1e300)"); }},
        DamageCase{"StringThatIsBlob", [](const std::filesystem::path& f) { WithRows(f, "INSERT INTO prefs VALUES ('a', 'string', x'00ff')"); }},
        DamageCase{"UnknownType", [](const std::filesystem::path& f) { WithRows(f, "INSERT INTO prefs VALUES ('a', 'date', 5)"); }},
        DamageCase{"CorruptPage",
                   [](const std::filesystem::path& f) {
                       {
                           // The inner block closes the store, so that all pages are in the file
                           // before it is spoiled.
                           auto store = PreferencesStore::Open(f);
                           for (int i = 0; i < 400; ++i)
                               store->SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
                       }
                       // Scribble over the middle of the file, where the table's pages are.
                       std::string bytes = StoreTestFolder::Read(f);
                       // 400 values of 100 characters take at least 40000 bytes, so the range
                       // overwritten below lies well inside the file.
                       ASSERT_GT(bytes.size(), 16384u);
                       // Starts behind the file header, so the file still looks like a database
                       // and the damage shows only when its pages are read.
                       for (size_t i = 4096; i < 12288; ++i) bytes[i] = char(i * 7);
                       std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, EachDamageGetsItsOwnAsideName) {
    for (int n = 1; n <= 2; ++n) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage " << n << std::string(600, 'x');
        LogCapture log;
        // The returned store is dropped at once, which closes the file before the next round
        // overwrites it.
        PreferencesStore::Open(file);
        // The first 9 characters are "garbage " and the round number. In round 2 the name ending
        // in 1 is taken, so the file must go to damaged-2 and leave the first one as it was.
        EXPECT_EQ(StoreTestFolder::Read(folder / ("prefs.sqlite3.damaged-" + std::to_string(n))).substr(0, 9),
                  "garbage " + std::to_string(n));
    }
}

TEST_F(PreferencesStoreTest, UnopenableFileGivesAMemoryStoreAndTouchesNothing) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_TRUE(log.ContainsSubstring("kept in memory only"));
    EXPECT_FALSE(store->persistent());
    store->SetInt("a", 1);
    // With no file behind it, a commit still succeeds, so callers need not treat a memory store
    // differently.
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // A path that cannot be opened is not taken for damage, so nothing is moved aside.
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite3.damaged-1"));
}

// The child writes groups of values and commits each group. Through the pipe it reports -g
// just before committing group g and +g once the commit returned, until it is killed.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int firstGroup, int reportFd) {
    platform::Log::SetEchoEnabled(false);
    auto store = PreferencesStore::Open(file);
    // Each cause has its own exit code, which the parent prints as part of the status. _exit
    // leaves without running the exit handlers and test teardown inherited from the parent.
    if (!store->persistent()) _exit(3);
    const std::string filler(300, 'z');
    for (int g = firstGroup; g < firstGroup + 1000000; ++g) {
        // This key is new in every group, while the k, f and s keys are overwritten. The first
        // kind shows lost groups, the second shows a mixture of two groups.
        store->SetInt("group" + std::to_string(g), g);
        for (int i = 0; i < kKeysPerGroup; ++i) {
            store->SetInt("k" + std::to_string(i), g);
            store->SetFloat("f" + std::to_string(i), float(g) * 0.25f);
            store->SetString("s" + std::to_string(i), std::to_string(g) + filler);
        }
        store->SetInt("last", g);
        // The sign tells the two reports apart, which works because groups start at 1.
        int before = -g;
        if (write(reportFd, &before, sizeof before) != sizeof before) _exit(5);
        if (!store->Commit()) _exit(4);
        if (write(reportFd, &g, sizeof g) != sizeof g) _exit(5);
    }
    _exit(0);
}

TEST_F(PreferencesStoreTest, KilledWriterKeepsEveryCommittedGroupAndNoHalfGroup) {
    int committed = 0;
    for (int round = 0; round < 10; ++round) {
        int fds[2];
        // A new pipe for each round, so that no report of an earlier child can be read.
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // No store is open in the parent at this point, as the one below ends with its round: an
        // SQLite connection must not be carried across a fork.
        if (pid == 0) {
            close(fds[0]);
            RunWriter(file, committed + 1, fds[1]);
        }
        // The parent has to give up its copy of the write end, or the reading loop after the kill
        // would never see the end of the pipe.
        close(fds[1]);
        // Most rounds kill the child as it enters a commit, the last just after one returned.
        const int killAt = committed + 10 + round;
        // In round 0 nothing is committed, so the parent waits for -10, the report sent just
        // before group 10 is committed. In round 9 it waits for the positive number, sent after
        // the commit.
        const int killOn = round < 9 ? -killAt : killAt;
        int reported = committed;
        for (int message; read(fds[0], &message, sizeof message) == sizeof message;) {
            if (message > 0) reported = message;
            if (message == killOn) break;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that left through _exit was not killed by a signal, so a failed open or commit
        // in the writer ends the test here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        // The child may have gone on between the report that ended the first loop and the kill.
        // Those reports are still in the pipe and count as committed; with the child gone, reading
        // stops at the end of the data.
        for (int message; read(fds[0], &message, sizeof message) == sizeof message;)
            if (message > 0) reported = message;
        close(fds[0]);

        LogCapture log;
        auto store = PreferencesStore::Open(file);
        // Opening right after the kill must recover silently; an interrupted commit is not damage.
        ASSERT_EQ(log.Count(LogLevel::Error), 0u) << "round " << round;
        ASSERT_TRUE(store->persistent());
        int last = store->GetInt("last", 0);
        ASSERT_GE(last, reported) << "a group reported as committed was lost";
        // One more group than reported is allowed: the kill can fall after a commit took effect
        // but before its report was sent. If 9 was the last report, 9 and 10 are both right.
        ASSERT_LE(last, reported + 1);
        // Goes back to group 1, so commits of earlier rounds are checked again after each further
        // kill.
        for (int g = 1; g <= last; ++g) ASSERT_EQ(store->GetInt("group" + std::to_string(g), -1), g);
        EXPECT_FALSE(store->HasKey("group" + std::to_string(last + 1))) << "half a group was committed";
        for (int i = 0; i < kKeysPerGroup; ++i) {
            // Every shared key must carry the number of the last group; a single older or newer
            // one would mean that a commit was applied in part.
            ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), last) << "half a group was committed";
            ASSERT_EQ(store->GetFloat("f" + std::to_string(i), -1.f), float(last) * 0.25f);
            ASSERT_EQ(store->GetString("s" + std::to_string(i), ""), std::to_string(last) + std::string(300, 'z'));
        }
        // The next child continues after what is really in the file, which may be one group past
        // the last report.
        committed = last;
    }
}

TEST(PlayerPrefsTest, DelegatesToTheCurrentStore) {
    platform::RuntimeContext context;
    // PlayerPrefs is handed plain pointers, so the test owns both stores and keeps them alive
    // while they are current.
    auto first = PreferencesStore::OpenInMemory();
    auto second = PreferencesStore::OpenInMemory();
    platform::PlayerPrefs::SetCurrent(first.get());
    platform::PlayerPrefs::SetInt("MusicLevel", 3);
    platform::PlayerPrefs::SetFloat("MusicVolume", 7.5f);
    platform::PlayerPrefs::SetString("Language_save_key", "ES");
    EXPECT_EQ(first->GetInt("MusicLevel", 0), 3);
    EXPECT_EQ(platform::PlayerPrefs::GetFloat("MusicVolume"), 7.5f);
    EXPECT_EQ(platform::PlayerPrefs::GetString("Language_save_key"), "ES");
    // The key holds text, so asking for an integer gives the default, as the store itself does.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Language_save_key", 9), 9);

    platform::PlayerPrefs::SetCurrent(second.get());
    // The second store never got this key, so the lookup follows the switch and nothing is
    // remembered from the first.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("MusicLevel"));
    platform::PlayerPrefs::SetCurrent(first.get());
    platform::PlayerPrefs::DeleteKey("MusicLevel");
    EXPECT_FALSE(first->HasKey("MusicLevel"));
    platform::PlayerPrefs::DeleteAll();
    EXPECT_FALSE(first->HasKey("MusicVolume"));
    platform::PlayerPrefs::Save();
    // Save commits the current store, which leaves the deletes above no longer pending.
    EXPECT_FALSE(first->dirty());
}

TEST(PlayerPrefsTest, WithoutAStoreValuesLiveInMemoryAndOneWarningIsLogged) {
    platform::RuntimeContext context;
    LogCapture log;
    platform::PlayerPrefs::SetInt("fallback_key", 4);
    platform::PlayerPrefs::SetInt("fallback_key2", 5);
    platform::PlayerPrefs::Save();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("fallback_key"), 4);
    // Two writes, a save and a read without a store give a single warning, not one per call.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // The values live in a fallback that is not reported as the current store.
    EXPECT_EQ(platform::PlayerPrefs::current(), nullptr);
}

}  // namespace
