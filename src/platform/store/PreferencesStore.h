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
// (with a logged error) and a fresh store is started.
class PreferencesStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Never fails: a file that cannot be opened or created gives a store kept in memory only
    // (logged as an error), so the game still runs.
    static std::unique_ptr<PreferencesStore> Open(const std::filesystem::path& file);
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
    void DeleteKey(std::string_view key);
    void DeleteAll();

    bool dirty() const;
    bool Commit();  // false (and an error logged) when the write failed; the changes stay pending
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr; }

private:
    PreferencesStore() = default;
    enum class LoadResult { Loaded, Damaged, Unavailable };
    LoadResult Load(std::string& problem);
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
};

}  // namespace platform
