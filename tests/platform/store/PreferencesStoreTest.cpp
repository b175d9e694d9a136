/*
 * Tests a key/value preferences store kept in an SQLite file, and the PlayerPrefs functions that
 * forward to a current store. A typical test opens a store on a file in its own folder, changes or
 * damages something, lets the store go, then opens the file again and checks what survived. A
 * store's destructor commits pending changes, so scopes and reset() calls decide when data reaches
 * the disk. Trouble comes from raw SQL, overwritten bytes, a disk with a write budget, removed
 * permissions, and child processes that race or are killed. LogCapture objects check what the
 * store reports meanwhile.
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
#include "FullDiskVfs.h"
#include "ReadOnlyFolder.h"
#include "StoreTestFolder.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::PreferencesStore;

namespace {

// Shared by RunWriter and the test that kills it: both must loop over the same number of keys, or
// the check for half-written groups would look at the wrong set.
constexpr int kKeysPerGroup = 100;

// Gives the raw bits of a float, because == can't prove an exact round trip: -0.0f equals 0.0f,
// and a NaN differs even from itself.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Runs SQL on a file with a raw connection, as another program (or damage) would.
void RawSql(const std::filesystem::path& file, const char* sql) {
    // sqlite3_open creates the file if it is absent, so the damage cases can start from an empty
    // folder.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the assertion below, which returns from this function when it fails. Such a failure ends
    // only this helper; the calling test runs on.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// gtest builds a new fixture for each test, so tests share no file. The store is not opened here
// because many tests must prepare or damage the file first.
class PreferencesStoreTest : public ::testing::Test {
protected:
    StoreTestFolder folder;
    // Built from folder, so it has to stay declared after it: members are initialised in
    // declaration order.
    std::filesystem::path file = folder / "prefs.sqlite3";
};

// Covers both ways to save: an explicit Commit() and the destructor. The second connection, opened
// while the changes are still pending, shows that uncommitted values stay private to the store
// that holds them.
TEST_F(PreferencesStoreTest, ValuesSurviveReopenOnlyAfterCommit) {
    {
        auto store = PreferencesStore::Open(file);
        ASSERT_TRUE(store->persistent());
        store->SetInt("Crystals_save_key", 35);
        store->SetString("Book_1", "Part \"2\"\nwith\0nul");
        // The explicit length 7 (3 + 1 + 3) keeps the nul inside the key; built from the bare
        // literal, the string would end at "nul".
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
    EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 35);
    EXPECT_EQ(store->GetString("Book_1", ""), "Part \"2\"\nwith\0nul");
    EXPECT_EQ(store->GetString(std::string("nul\0key", 7), ""), "v");
    EXPECT_EQ(store->GetInt("Tickets_save_key", 0), 2);
    // The default differs from 0, so an absent key can't be confused with a stored zero.
    EXPECT_EQ(store->GetInt("absent", 7), 7);
    EXPECT_FALSE(store->dirty());
}

// The second commit mixes deletes and writes whose order matters. DeleteAll must remove the
// committed a, b and c but not the later b = 5, and d is written and deleted within the same
// batch, so only b remains, with 5 and not 2.
TEST_F(PreferencesStoreTest, DeletesAreCommittedInOrderWithWrites) {
    {
        auto store = PreferencesStore::Open(file);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Commit());
        store->DeleteKey("a");
        EXPECT_FALSE(store->HasKey("a"));
        store->DeleteAll();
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
        store->SetString("retyped", "now text");
    }
    // Reopening makes the getters work from the types recorded in the file. A type mismatch is no
    // conversion: the text "7" read as an int gives the default, while HasKey still reports the
    // key.
    auto store = PreferencesStore::Open(file);
    for (const char* key : {"int", "float", "string", "retyped"}) EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "d"), "d");
    EXPECT_EQ(store->GetInt("string", -1), -1);
    EXPECT_EQ(store->GetFloat("string", -1.f), -1.f);
    // The last write decides the type too: "retyped" began as an int, so its int value 1 must not
    // show through.
    EXPECT_EQ(store->GetInt("retyped", -1), -1);
    EXPECT_EQ(store->GetString("retyped", ""), "now text");
}

TEST_F(PreferencesStoreTest, FloatsRoundTripBitForBit) {
    // Picks values that a detour through decimal text or a careless conversion could change:
    // inexact fractions, negative zero, the smallest normal and denormal numbers, both extremes,
    // the infinities and a NaN.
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
    // The default 99 is not among the values, so a key that went missing fails the comparison.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i), 99.f)), Bits(values[i])) << "value " << i;
}

TEST_F(PreferencesStoreTest, FailedCommitKeepsTheChangesAndRetries) {
    auto store = PreferencesStore::Open(file);
    store->SetInt("kept", 1);
    ASSERT_TRUE(store->Commit());
    // Takes the table away behind the open store's back, so that its next commits fail while the
    // connection itself stays open.
    RawSql(file, "DROP TABLE prefs");

    // Created after the successful commit, so the count below covers just the two failing ones.
    LogCapture log;
    store->SetInt("pending", 2);
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->Commit());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a failing store logs once, not every frame";
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(store->GetInt("pending", 0), 2);

    // Declares the same columns and primary key as the other hand-made valid tables. A table of
    // another shape would be treated as damage when the file is reopened below, as the
    // WrongColumns and KeyNotPrimary cases show.
    RawSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    EXPECT_TRUE(store->Commit());
    store.reset();
    auto reopened = PreferencesStore::Open(file);
    EXPECT_EQ(reopened->GetInt("pending", 0), 2);
}

// Budgets: no room at all, room for the journal's header and a page, room for a few pages.
class PreferencesStoreFullDiskTest : public PreferencesStoreTest, public ::testing::WithParamInterface<int64_t> {
protected:
    // As a fixture member it exists before the test body opens a store, and it outlives the stores
    // the body creates.
    FullDiskVfs disk;
};

// Follows one store through a full disk and back: a good commit, two failing ones with a change in
// between, a second reader, then space again. Values must stay readable from memory throughout,
// while the file keeps the state of the last good commit.
TEST_P(PreferencesStoreFullDiskTest, FailedCommitsKeepTheValuesUntilOneSucceeds) {
    auto store = PreferencesStore::Open(file);
    store->SetInt("Crystals_save_key", 35);
    ASSERT_TRUE(store->Commit());

    // The limit is set after the first commit, so 35 is safely in the file as the value to fall
    // back on.
    disk.SetBudget(GetParam());
    LogCapture log;
    store->SetInt("Crystals_save_key", 41);
    // 300 values of 200 bytes are 60000 bytes, more than the largest budget of 40000, so the
    // commit can't fit in any of the cases.
    for (int i = 0; i < 300; ++i) store->SetString("filler" + std::to_string(i), std::string(200, 'f'));
    EXPECT_FALSE(store->Commit());
    EXPECT_GT(disk.failedWrites(), 0);
    EXPECT_NE(store->lastError().find("full"), std::string::npos) << store->lastError();
    // This flag follows commit attempts, not their success: it is false after the failed commit
    // and true again after the next set. dirty() differs, staying true after a failure, as
    // FailedCommitKeepsTheChangesAndRetries checks.
    EXPECT_FALSE(store->changedSinceLastCommit());
    store->SetString("Book_1", "Part_3");
    EXPECT_TRUE(store->changedSinceLastCommit());
    EXPECT_FALSE(store->Commit());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a failing store logs once, not every commit";
    EXPECT_EQ(store->GetInt("Crystals_save_key", 0), 41) << "the game plays on with its values";
    EXPECT_EQ(store->GetString("Book_1", ""), "Part_3");

    {
        // Another start while the disk is full finds what was committed before it filled.
        LogCapture other;
        auto reader = PreferencesStore::Open(file);
        EXPECT_EQ(other.Count(LogLevel::Error), 0u);
        EXPECT_EQ(reader->GetInt("Crystals_save_key", 0), 35);
        EXPECT_FALSE(reader->HasKey("Book_1"));
        EXPECT_FALSE(reader->HasKey("filler0"));
    }

    disk.Unlimited();
    EXPECT_TRUE(store->Commit()) << "every change kept since the disk filled is written at once";
    EXPECT_TRUE(log.ContainsSubstring("works again"));
    // Destroys the store before the reopen, so that what is read next comes from the file and not
    // from the values held in memory.
    store.reset();
    auto reopened = PreferencesStore::Open(file);
    EXPECT_EQ(reopened->GetInt("Crystals_save_key", 0), 41);
    EXPECT_EQ(reopened->GetString("Book_1", ""), "Part_3");
    EXPECT_EQ(reopened->GetString("filler299", ""), std::string(200, 'f'));
}

// Here the store never gets its space back. The failed batch holds an overwrite, 300 inserts and a
// delete, and none of them may show later: Crystals_save_key must be 35 again and Book_1 must
// still exist.
TEST_P(PreferencesStoreFullDiskTest, AStoreClosedWhileTheDiskIsFullLeavesTheLastCommitIntact) {
    {
        auto store = PreferencesStore::Open(file);
        store->SetInt("Crystals_save_key", 35);
        store->SetString("Book_1", "Part_2");
        ASSERT_TRUE(store->Commit());
        disk.SetBudget(GetParam());
        LogCapture log;
        store->SetInt("Crystals_save_key", 41);
        for (int i = 0; i < 300; ++i) store->SetString("filler" + std::to_string(i), std::string(200, 'f'));
        store->DeleteKey("Book_1");
        EXPECT_FALSE(store->Commit());
    }  // the closing commit fails too
    // Must come after the scope above. With space available earlier, the destructor's commit would
    // succeed and save 41.
    disk.Unlimited();
    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "nothing damaged";
    EXPECT_EQ(store->GetInt("Crystals_save_key", 0), 35);
    EXPECT_EQ(store->GetString("Book_1", ""), "Part_2");
    EXPECT_FALSE(store->HasKey("filler0")) << "no part of the failed commit";
}

// Each budget is below the 60000 bytes of filler. With 4096-byte pages, 4200 leaves 104 bytes
// beyond one page, and 40000 stops before a tenth page is complete.
INSTANTIATE_TEST_SUITE_P(Budgets, PreferencesStoreFullDiskTest, ::testing::Values(0, 4200, 40000),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so the number gets a plain prefix, as in "Bytes4200".
                             return "Bytes" + std::to_string(info.param);
                         });

// One way to spoil a preferences file. The function gets the path in an empty folder and has to
// leave a damaged file there with no connection open on it, since the test reads its bytes right
// afterwards.
struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
};

class PreferencesStoreDamageTest : public PreferencesStoreTest,
                                   public ::testing::WithParamInterface<DamageCase> {};

// Each kind of damage must lead to the same result: the old file renamed with its bytes unchanged,
// and a new, usable store under the original name.
TEST_P(PreferencesStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    GetParam().damage(file);
    // Read before Open, which moves the file away; this copy is what the renamed file is compared
    // with.
    const std::string damagedBytes = StoreTestFolder::Read(file);
    {
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_TRUE(log.ContainsSubstring("is damaged")) << "the damage is reported";
        EXPECT_TRUE(log.ContainsSubstring("prefs.sqlite3.damaged-1"));
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(StoreTestFolder::Read(folder / "prefs.sqlite3.damaged-1") == damagedBytes)
            << "the damaged file is kept untouched";
        store->SetInt("fresh", 1);
    }
    // The fresh file must itself be sound: a second start finds the value saved by the closing
    // commit and reports no error.
    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(store->GetInt("fresh", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesStoreDamageTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const std::filesystem::path& f) {
                       // 200 lines of 28 bytes make 5600 bytes, so this is more than a short or
                       // cut-off file: there is plenty to read, but no SQLite header.
                       std::string junk;
                       for (int i = 0; i < 200; ++i) junk += "this is not a database file\n";
                       std::ofstream(f, std::ios::binary) << junk;
                   }},
        DamageCase{"WrongColumns",
                   [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)"); }},
        DamageCase{"KeyNotPrimary",
                   [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE prefs (key TEXT, type TEXT, value)"); }},
        DamageCase{"CutToOneByte",
                   [](const std::filesystem::path& f) {
                       // The temporary store dies at the end of this statement, which commits the
                       // value and closes the file. Only then can the file be cut; a store that
                       // was still open would write after the cut.
                       PreferencesStore::Open(f)->SetInt("a", 1);
                       std::filesystem::resize_file(f, 1);
                   }},
        DamageCase{"OtherTablesOnly", [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE saves (x)"); }},
        DamageCase{"CorruptPage",
                   [](const std::filesystem::path& f) {
                       {
                           auto store = PreferencesStore::Open(f);
                           // 400 values of 100 bytes make at least 40000 bytes, which guarantees
                           // the size checked below. The enclosing scope closes the store before
                           // the file is read.
                           for (int i = 0; i < 400; ++i)
                               store->SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
                       }
                       // Scribble over the middle of the file, where the table's pages are.
                       std::string bytes = StoreTestFolder::Read(f);
                       ASSERT_GT(bytes.size(), 16384u);
                       // With 4096-byte pages this range is exactly pages 2 and 3. Page 1, with
                       // the file header and the schema, stays intact, so the file still looks
                       // like a database and the damage shows only when later pages are read.
                       for (size_t i = 4096; i < 12288; ++i) bytes[i] = char(i * 7);
                       std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Two bytes of the key index changed: every row of the table still reads, but lookups by key
// go wrong. The damage is seen, the file moved aside, and the fresh store starts with every value.
TEST_F(PreferencesStoreTest, ADamagedIndexIsSeenAndEveryValueOfTheTableIsKept) {
    {
        auto store = PreferencesStore::Open(file);
        // Adding 100 gives names of equal length, Key100 to Key119, so one name can be patched
        // into another without moving any bytes.
        for (int i = 0; i < 20; ++i) store->SetInt("Key" + std::to_string(100 + i), i);
    }
    int root = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        // SQLite builds an index of its own for a TEXT PRIMARY KEY and lists it in sqlite_master.
        // Its root page tells where to patch. If no row is found, root stays 0 and the assertion
        // below stops the test.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type='index'", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) root = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    ASSERT_GT(root, 0);
    std::string bytes = StoreTestFolder::Read(file);
    // SQLite numbers pages from 1, so a root page of 3, for example, starts at byte 2 * 4096 =
    // 8192.
    const size_t page = 4096, from = size_t(root - 1) * page;
    ASSERT_GE(bytes.size(), from + page);
    // The search starts at the index page because the same text also stands in the table's own
    // row. If it is not found, find returns npos, which the upper bound below rejects; a hit on a
    // later page is rejected too.
    const size_t at = bytes.find("Key105", from);
    ASSERT_LT(at, from + page);
    // Offsets 4 and 5 are the last two digits, so the index entry "Key105" becomes "Key199" while
    // the table row keeps its name. The entry is now also out of order, standing before Key106.
    bytes[at + 4] = '9';  // "Key195": the index now names a key no row has
    bytes[at + 5] = '9';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_TRUE(log.ContainsSubstring("is damaged"));
    EXPECT_TRUE(log.ContainsSubstring("from the 20 values that could be read"));
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.sqlite3.damaged-1"));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store->GetInt("Key" + std::to_string(100 + i), -1), i);
    // Key199 existed only in the index. Its absence shows that the values were taken from the
    // table's rows.
    EXPECT_FALSE(store->HasKey("Key199"));
}

// One row that a sound table can hold but the store can't accept, with the text its log message
// must contain.
struct BadValueCase {
    const char* name;
    const char* row;  // the one bad row, under the key "bad"
    const char* why;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadValueCase.
// Without it, failures would print the struct's raw bytes.
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }

class PreferencesStoreBadValueTest : public PreferencesStoreTest,
                                     public ::testing::WithParamInterface<BadValueCase> {};

// Separates a bad value from a damaged file: the file stays in place, one error names the key, and
// the three good rows load as usual.
TEST_P(PreferencesStoreBadValueTest, OnlyThatValueIsDroppedAndEveryOtherStays) {
    // The value column has no declared type, so SQLite keeps each value in the form it was
    // inserted; 'abc' under type 'int' stays text.
    RawSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    RawSql(file, "INSERT INTO prefs VALUES ('Book_1', 'string', 'Part_7'), ('Crystals_save_key', 'int', 35), "
                 "('MusicVolume', 'float', 2.5)");
    RawSql(file, (std::string("INSERT INTO prefs VALUES ") + GetParam().row).c_str());
    {
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_FALSE(log.ContainsSubstring("is damaged"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsSubstring("\"bad\"")) << "the key is named";
        EXPECT_TRUE(log.ContainsSubstring(GetParam().why));
        EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite3.damaged-1"));
        ASSERT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("bad"));
        EXPECT_EQ(store->GetString("Book_1", ""), "Part_7");
        EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 35);
        EXPECT_EQ(store->GetFloat("MusicVolume", 10.f), 2.5f);
        // The test itself has set nothing; this commit is there to carry out the removal of the
        // bad row.
        ASSERT_TRUE(store->Commit());
    }
    {
        // Gone from the file with the first commit: the next start says nothing of it.
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_FALSE(store->HasKey("bad"));
        // The dropped key must be usable again: a new value under "bad" is saved and read back
        // without an error on the next start.
        store->SetInt("bad", 4);
    }
    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(store->GetInt("bad", 0), 4);
    EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 35);
}

// A balance beyond what 32 bits hold is read as the nearest one they do, said once, and
// written back so.
TEST_F(PreferencesStoreTest, AnIntBeyondThirtyTwoBitsIsClampedNamedAndWrittenBack) {
    struct Case {
        long long stored;
        int read;
    };
    // 3000000000 is above the int maximum and becomes 2147483647; -5000000000 is below the minimum
    // and becomes -2147483648. The latter is written as a subtraction because 2147483648 itself
    // doesn't fit an int.
    for (const Case c : {Case{3000000000LL, 2147483647}, Case{-5000000000LL, -2147483647 - 1}}) {
        SCOPED_TRACE(c.stored);
        // Clears the previous round's file, whose stores are closed by now. In the first round
        // there is nothing to remove, which is no error.
        std::filesystem::remove(file);
        RawSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
        RawSql(file, ("INSERT INTO prefs VALUES ('Tickets_save_key', 'int', " + std::to_string(c.stored) + ")").c_str());
        {
            LogCapture log;
            auto store = PreferencesStore::Open(file);
            EXPECT_EQ(log.Count(LogLevel::Error), 1u);
            EXPECT_TRUE(log.ContainsSubstring("\"Tickets_save_key\""));
            // The default 2 tells clamping from dropping: a dropped value would read as 2.
            EXPECT_EQ(store->GetInt("Tickets_save_key", 2), c.read);
            ASSERT_TRUE(store->Commit());
        }
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(store->GetInt("Tickets_save_key", 2), c.read);
    }
}

// The rows cover both columns that can be wrong, the type and the value. For FloatOutOfRange,
// 1e300 is a valid SQLite number but far above the float maximum of about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesStoreBadValueTest,
    ::testing::Values(BadValueCase{"IntThatIsText", "('bad', 'int', 'abc')", "not an integer"},
                      BadValueCase{"FloatThatIsText", "('bad', 'float', 'x')", "not a number"},
                      BadValueCase{"FloatOutOfRange", "('bad', 'float', 1e300)", "out of range"},
                      BadValueCase{"StringThatIsBlob", "('bad', 'string', x'00ff')", "not text"},
                      BadValueCase{"UnknownType", "('bad', 'date', 5)", "unknown type \"date\""},
                      BadValueCase{"TypeThatIsBlob", "('bad', x'696e74', 5)", "type is not text"}),
    [](const ::testing::TestParamInfo<BadValueCase>& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, ADroppedKeyIsLoggedWithItsControlBytesEscaped) {
    RawSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    // The key is built from byte values so that it holds real control bytes. In the log, 10 and 27
    // must appear as \x0a and \x1b, while the printable bytes around them stay as they are.
    RawSql(file, "INSERT INTO prefs VALUES (char(66, 10, 27, 91, 50, 74), 'int', 'x'), ('ok', 'int', 1)");
    LogCapture log;
    auto store = PreferencesStore::Open(file);
    EXPECT_TRUE(log.ContainsSubstring("\"B\\x0a\\x1b[2J\"")) << "no raw newline or terminal escape reaches the log";
    EXPECT_EQ(store->GetInt("ok", 0), 1);
}

TEST_F(PreferencesStoreTest, EachDamageGetsItsOwnAsideName) {
    for (int n = 1; n <= 2; ++n) {
        // In the second round this overwrites the fresh store that the first round's Open left
        // behind. Since damaged-1 is taken by then, the new file must go to damaged-2 and leave
        // the first one as it was.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage " << n << std::string(600, 'x');
        LogCapture log;
        PreferencesStore::Open(file);
        // "garbage 1" is 9 characters long, so the prefix is enough to tell which round's file
        // this is.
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
    // A memory-only store reports success although nothing reaches the disk, so callers don't have
    // to treat it as a failure.
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite3.damaged-1"));
}

struct ReadOnlyCase {
    const char* name;
    bool leaveJournal;  // the last writer was killed: its committed changes are in the -wal file
    bool fileOnly;      // the folder stays writable, the file does not
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class PreferencesStoreReadOnlyTest : public PreferencesStoreTest,
                                     public ::testing::WithParamInterface<ReadOnlyCase> {};

// Prepares a file, optionally with changes still in the journal, takes write access away, and
// plays a run on it. The run sees its own changes, but the file and the journal must stay byte for
// byte the same.
TEST_P(PreferencesStoreReadOnlyTest, TheGamePlaysFromTheFileAndSaysOnceThatNothingWillBeSaved) {
    {
        auto store = PreferencesStore::Open(file);
        store->SetString("Book_1", "Part_4");
        store->SetInt("Crystals_save_key", 35);
    }
    if (GetParam().leaveJournal) {
        // The first store is already closed here, which matters because an SQLite connection must
        // not be carried across a fork.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::Log::SetEchoEnabled(false);
            auto store = PreferencesStore::Open(file);
            store->SetString("Book_1", "Part_5");
            // _exit skips destructors, so the store is never closed and its commit stays in the
            // -wal file. A normal close of the last connection would move it into the main file
            // and remove the journal.
            _exit(store->Commit() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(std::filesystem::exists(folder / "prefs.sqlite3-wal"));
    }
    const std::string bytes = StoreTestFolder::Read(file);
    const std::string journal = StoreTestFolder::Read(folder / "prefs.sqlite3-wal");
    {
        // Write access returns when this object goes out of scope, which the writable reopen at
        // the end relies on. Skipping the test restores it as well, since GTEST_SKIP returns
        // through the destructor.
        ReadOnlyPath readOnly(GetParam().fileOnly ? file : folder.path());
        if (readOnly.writable()) GTEST_SKIP() << "this user writes to read-only files";
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->GetString("Book_1", ""), GetParam().leaveJournal ? "Part_5" : "Part_4");
        EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 35);
        store->SetInt("Crystals_save_key", 50);
        EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 50) << "the run plays on with its changes";
        EXPECT_TRUE(store->Commit());
        // Closed while the path is still read-only and before the counts, so anything the
        // destructor logs is included in them.
        store.reset();
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.ContainsSubstring("nothing will be saved"));
    }
    EXPECT_TRUE(StoreTestFolder::Read(file) == bytes) << "the file is untouched";
    EXPECT_TRUE(StoreTestFolder::Read(folder / "prefs.sqlite3-wal") == journal);
    auto store = PreferencesStore::Open(file);
    EXPECT_FALSE(store->readOnly());
    // 35 and not 50: the change made during the read-only run was lost, as the warning said.
    EXPECT_EQ(store->GetInt("Crystals_save_key", 20), 35);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferencesStoreReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"Folder", false, false},
                                           ReadOnlyCase{"FolderWithAKilledWritersJournal", true, false},
                                           ReadOnlyCase{"File", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here read-only is requested by the caller, not forced by permissions, so no message at all is
// expected. The second store's change to Part_9 stays its own, and the owner can still commit
// after it closes.
TEST_F(PreferencesStoreTest, ReadOnlyAccessSeesWhatTheOwnerCommitsAndNeverWrites) {
    auto owner = PreferencesStore::Open(file);
    owner->SetString("Book_1", "Part_4");
    ASSERT_TRUE(owner->Commit());

    LogCapture log;
    auto second = PreferencesStore::Open(file, PreferencesStore::Access::ReadOnly);
    EXPECT_TRUE(second->readOnly());
    EXPECT_EQ(second->GetString("Book_1", ""), "Part_4");
    second->SetString("Book_1", "Part_9");
    EXPECT_TRUE(second->Commit());
    second.reset();
    EXPECT_EQ(log.entries().size(), 0u) << "the caller, who asked for it, tells the player";

    owner->SetInt("Crystals_save_key", 40);
    ASSERT_TRUE(owner->Commit());
    owner.reset();
    auto reopened = PreferencesStore::Open(file);
    EXPECT_EQ(reopened->GetString("Book_1", ""), "Part_4");
    EXPECT_EQ(reopened->GetInt("Crystals_save_key", 0), 40);
}

// Each round takes a new folder, so six processes compete to create the same database. All must
// end up with a persistent, writable store, and no value may be lost to another process's setup.
TEST(PreferencesStoreRaceTest, ProcessesStartingTogetherOnANewFolderAllSaveToOneStore) {
    constexpr int kProcesses = 6;
    for (int round = 0; round < 15; ++round) {
        StoreTestFolder folder;
        const std::filesystem::path file = folder / "prefs.sqlite3";
        // A pipe used as a starting gate: nothing is ever written to it, and the children wait in
        // read until its write end is closed everywhere.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // Each child must drop its inherited copy of the write end; a single copy left
                // open would keep the others waiting forever.
                close(gate[1]);
                char go;
                if (read(gate[0], &go, 1) != 0) _exit(5);  // all start when the gate closes
                platform::Log::SetEchoEnabled(false);
                auto store = PreferencesStore::Open(file);
                // The exit codes tell the failures apart in the parent's message: 5 for the gate,
                // 3 for a store that can't save, 4 for a failed commit.
                if (!store->persistent() || store->readOnly()) _exit(3);
                store->SetInt("process" + std::to_string(i), i);
                _exit(store->Commit() ? 0 : 4);
            }
            children.push_back(pid);
        }
        close(gate[0]);
        // The parent's copy is the last to hold back the end of file, so closing it after all the
        // forks releases the waiting children together.
        close(gate[1]);
        for (size_t i = 0; i < children.size(); ++i) {
            int status = 0;
            waitpid(children[i], &status, 0);
            // The children are independent processes, so gtest can't see failures inside them; the
            // exit status is the only result they hand back.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": process " << i << " ended with " << status;
        }
        LogCapture log;
        auto store = PreferencesStore::Open(file);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        for (int i = 0; i < kProcesses; ++i)
            EXPECT_EQ(store->GetInt("process" + std::to_string(i), -1), i) << "round " << round;
        // One broken round is enough to show the fault, so the remaining ones are not run.
        if (HasFailure()) break;
    }
}

// The child writes groups of values and commits each group. Through the pipe it reports -g
// just before committing group g and +g once the commit returned, until it is killed.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int firstGroup, int reportFd) {
    platform::Log::SetEchoEnabled(false);
    auto store = PreferencesStore::Open(file);
    if (!store->persistent()) _exit(3);
    // With 100 strings of over 300 bytes, a group is more than 30000 bytes and spans many pages,
    // which gives a kill the chance to land in the middle of a commit.
    const std::string filler(300, 'z');
    for (int g = firstGroup; g < firstGroup + 1000000; ++g) {
        // This key is new for each group and records the history, while the k, f and s keys are
        // overwritten each time and must all carry the same group number.
        store->SetInt("group" + std::to_string(g), g);
        for (int i = 0; i < kKeysPerGroup; ++i) {
            store->SetInt("k" + std::to_string(i), g);
            store->SetFloat("f" + std::to_string(i), float(g) * 0.25f);
            store->SetString("s" + std::to_string(i), std::to_string(g) + filler);
        }
        store->SetInt("last", g);
        // Groups start at 1, so the sign always tells an announcement from a completed commit; a
        // group 0 would be ambiguous.
        int before = -g;
        // Writes this small are atomic on a pipe, so the parent never sees half a number, even
        // when the child is killed.
        if (write(reportFd, &before, sizeof before) != sizeof before) _exit(5);
        if (!store->Commit()) _exit(4);
        if (write(reportFd, &g, sizeof g) != sizeof g) _exit(5);
    }
    _exit(0);
}

// Ten rounds continue on the same file. Each starts a writer at the next group, kills it at a
// chosen report, and checks that the file holds exactly the groups up to "last", with no mixture
// of two groups.
TEST_F(PreferencesStoreTest, KilledWriterKeepsEveryCommittedGroupAndNoHalfGroup) {
    int committed = 0;
    for (int round = 0; round < 10; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(file, committed + 1, fds[1]);
        }
        // If the parent kept this end open, its reads would never reach end of file once the child
        // is dead.
        close(fds[1]);
        // Most rounds kill the child as it enters a commit, the last just after one returned.
        const int killAt = committed + 10 + round;
        // In round 0, committed is 0, so killAt is 10 and killOn is -10: the kill comes once group
        // 10 is announced, when +9 has been reported. In round 9 the number is positive, so the
        // kill follows a finished commit.
        const int killOn = round < 9 ? -killAt : killAt;
        int reported = committed;
        for (int message; read(fds[0], &message, sizeof message) == sizeof message;) {
            if (message > 0) reported = message;
            if (message == killOn) break;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Catches a writer that left through one of its _exit calls, for example after a failed
        // commit; it would not count as killed by a signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        // The child may have run on between the last message read and the signal. Its remaining
        // reports are still in the pipe and must be counted before the file is checked.
        for (int message; read(fds[0], &message, sizeof message) == sizeof message;)
            if (message > 0) reported = message;
        close(fds[0]);

        LogCapture log;
        auto store = PreferencesStore::Open(file);
        ASSERT_EQ(log.Count(LogLevel::Error), 0u) << "round " << round;
        ASSERT_TRUE(store->persistent());
        int last = store->GetInt("last", 0);
        ASSERT_GE(last, reported) << "a group reported as committed was lost";
        // One group more than reported is allowed: the child can die after a commit took effect
        // but before it wrote +g. Two more is impossible, because it reports each group before
        // starting the next.
        ASSERT_LE(last, reported + 1);
        for (int g = 1; g <= last; ++g) ASSERT_EQ(store->GetInt("group" + std::to_string(g), -1), g);
        EXPECT_FALSE(store->HasKey("group" + std::to_string(last + 1))) << "half a group was committed";
        for (int i = 0; i < kKeysPerGroup; ++i) {
            ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), last) << "half a group was committed";
            // The comparison can be exact because a quarter of such small group numbers has an
            // exact float value.
            ASSERT_EQ(store->GetFloat("f" + std::to_string(i), -1.f), float(last) * 0.25f);
            ASSERT_EQ(store->GetString("s" + std::to_string(i), ""), std::to_string(last) + std::string(300, 'z'));
        }
        // The next writer starts at last + 1, so the group keys stay without gaps and the check
        // from 1 to last holds in later rounds too.
        committed = last;
    }
}

// SetCurrent gets a raw pointer and the test keeps ownership, so switching between the two stores
// loses neither's values: MusicLevel is missing under the second and can be deleted once the first
// is current again.
TEST(PlayerPrefsTest, DelegatesToTheCurrentStore) {
    platform::RuntimeContext context;
    auto first = PreferencesStore::OpenInMemory();
    auto second = PreferencesStore::OpenInMemory();
    platform::PlayerPrefs::SetCurrent(first.get());
    platform::PlayerPrefs::SetInt("MusicLevel", 3);
    platform::PlayerPrefs::SetFloat("MusicVolume", 7.5f);
    platform::PlayerPrefs::SetString("Language_save_key", "ES");
    EXPECT_EQ(first->GetInt("MusicLevel", 0), 3);
    EXPECT_EQ(platform::PlayerPrefs::GetFloat("MusicVolume"), 7.5f);
    EXPECT_EQ(platform::PlayerPrefs::GetString("Language_save_key"), "ES");
    // The key holds text, so the int getter gives the default 9, the same rule as in the store
    // itself.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Language_save_key", 9), 9);

    platform::PlayerPrefs::SetCurrent(second.get());
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("MusicLevel"));
    platform::PlayerPrefs::SetCurrent(first.get());
    platform::PlayerPrefs::DeleteKey("MusicLevel");
    EXPECT_FALSE(first->HasKey("MusicLevel"));
    platform::PlayerPrefs::DeleteAll();
    EXPECT_FALSE(first->HasKey("MusicVolume"));
    platform::PlayerPrefs::Save();
    EXPECT_FALSE(first->dirty());
}

// With no current store, sets and gets still work together through memory. Two sets, a save and a
// read give one warning in total, and current() stays null, so the fallback is not installed as
// the current store.
TEST(PlayerPrefsTest, WithoutAStoreValuesLiveInMemoryAndOneWarningIsLogged) {
    platform::RuntimeContext context;
    LogCapture log;
    platform::PlayerPrefs::SetInt("fallback_key", 4);
    platform::PlayerPrefs::SetInt("fallback_key2", 5);
    platform::PlayerPrefs::Save();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("fallback_key"), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(platform::PlayerPrefs::current(), nullptr);
}

}  // namespace
