#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Integer, float and string values by key in one SQLite file (WAL). Reads come from memory;
// writes mark the store dirty and are committed in one transaction by Commit() (Save, and the
// engine at the end of every frame that changed something), so a killed process loses at most
// the uncommitted frame and never leaves a half-written store. A damaged file is moved aside
// (with a logged error) and a fresh store is started; a single damaged value is dropped alone.
// A file that can be read but not written (a read-only folder) is played from, with one warning
// that nothing will be saved.
class PreferencesStore {
public:
    using Value = std::variant<int, float, std::string>;
    enum class Access { ReadWrite, ReadOnly };

    // Never fails: a file that cannot be opened or created gives a store kept in memory only
    // (logged as an error), so the game still runs. ReadOnly reads the file and never writes it
    // (another process owns it).
    static std::unique_ptr<PreferencesStore> Open(const std::filesystem::path& file,
                                                  Access access = Access::ReadWrite);
    // A store with no file: values live as long as it does (fallback, tests).
    static std::unique_ptr<PreferencesStore> OpenInMemory();
    ~PreferencesStore();  // commits what is still pending
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // A value of another type reads as the default.
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;
    // Every value by key, as reads see them (a recording keeps the saves a run started from).
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    void DeleteKey(std::string_view key);
    void DeleteAll();

    bool dirty() const;
    // False (and an error logged once) when the write failed; the changes stay pending and the
    // next commit tries them again.
    bool Commit();
    // Changes made since the last commit attempt; a failing store waits for one before it
    // tries again, rather than hitting a full disk every frame.
    bool changedSinceLastCommit() const { return changedSinceAttempt_; }
    const std::string& lastError() const { return lastError_; }  // why the last commit failed
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }  // values came from the file; nothing is written

private:
    PreferencesStore() = default;
    enum class LoadResult { Loaded, Damaged, Unavailable };
    LoadResult Load(bool writable, bool immutable, std::string& problem);
    LoadResult LoadReadOnly(std::string& problem);
    // One row of the prefs table into values_; a row that cannot be read is logged and dropped
    // (removed at the next commit when `writable`).
    void ReadRow(sqlite3_stmt* row, bool writable);
    // The rows of a damaged file that still read as values of their type; they join this store
    // and are written at the next commit. The count of rows taken.
    size_t Salvage(const std::filesystem::path& damaged);
    bool Create(std::string& problem);
    void CloseDatabase();
    void MarkChanged(std::string_view key, std::optional<Value> value);
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: delete
    bool deleteAll_ = false;
    bool failing_ = false;  // the last commit failed; logged once until one succeeds
    bool changedSinceAttempt_ = false;
    bool readOnly_ = false;
    std::string lastError_;
};

}  // namespace platform
