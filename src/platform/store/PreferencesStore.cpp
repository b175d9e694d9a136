#include "platform/store/PreferencesStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/store/WebStorage.h"
#endif

namespace platform {

namespace {

// Opening waits up to 5 s for another process that holds the file (1000 x 5 ms); a commit, on
// the frame loop, waits up to 1 s.
constexpr int kBusyAttempts = 1000;
constexpr auto kBusyPause = std::chrono::milliseconds(5);
constexpr int kOpenBusyTimeoutMs = 5000;
constexpr int kCommitBusyTimeoutMs = 1000;

#ifdef __EMSCRIPTEN__
// Each copy back to the browser's storage writes whole files: a small database and a journal
// that is gone after each commit cost less than a log that grows between checkpoints.
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
#endif

// The value column has no declared type, so SQLite stores what is bound without converting it;
// Load relies on this when it checks a value's storage class against its type name.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

// These names are written to the file and matched again in Load. The numbers follow the order of
// the alternatives in Value, so a change there must be made here too.
const char* TypeName(const PreferencesStore::Value& v) {
    switch (v.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

// Errors that say the file itself is bad, as opposed to being locked, unwritable or missing.
bool IsDamage(int code) {
    // Extended result codes keep the primary code in the low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return text.empty() ? sqlite3_errstr(code) : text;
}

// Finalizes on every way out of a scope, early returns included. sqlite3_close refuses to close
// while a statement lives, so these must end before CloseDatabase runs.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs a statement that returns no rows we care about.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// NaN is stored as a 4-byte blob of its bits: SQLite turns a NaN double into NULL.
std::array<unsigned char, 4> FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // Low byte first whatever the machine's own order, so the file reads the same elsewhere:
    // 0x7FC00000 is stored as 00 00 C0 7F.
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

float FloatFromBits(const unsigned char* b) {
    // Widened before shifting, since the top byte shifted as an int could reach the sign bit.
    uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    return std::filesystem::path(p.string() + suffix);
}

// A "file:" name for the path, so that query parameters can follow it.
std::string FileUri(const std::filesystem::path& file, bool immutable) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        // Other bytes are percent-encoded, among them '?', '#' and '%', which have a meaning in a
        // URI: "my prefs.db" becomes "file:my%20prefs.db".
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return immutable ? uri + "?immutable=1" : uri;
}

// Keys come from the file: control bytes are shown as escapes, not written to the log raw.
std::string Printable(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        // Quotes and backslashes are escaped as well, since the text is logged between quotes; a
        // newline shows as \x0a. Bytes from 0x80 up pass through, so UTF-8 names stay readable.
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
    return std::unique_ptr<PreferencesStore>(new PreferencesStore());
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::filesystem::path& file, Access access) {
    std::unique_ptr<PreferencesStore> store(new PreferencesStore());
    store->file_ = file;
    std::error_code ec;
    std::string problem;
    if (access == Access::ReadOnly) {
        store->readOnly_ = true;
        LoadResult result = store->LoadReadOnly(problem);
        store->CloseDatabase();
        if (result != LoadResult::Loaded) {
            store->values_.clear();
            if (std::filesystem::exists(file, ec))
                Log::Error("Preferences: cannot read " + file.string() + ": " + problem);
        }
        return store;
    }

    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    LoadResult result = store->Load(true, false, problem);
    if (result == LoadResult::Loaded) return store;
    store->CloseDatabase();
    store->values_.clear();

    if (result == LoadResult::Unavailable) {
        // A file that cannot be written may still hold the player's progress: play from it.
        std::string readProblem;
        if (std::filesystem::is_regular_file(file, ec) && store->LoadReadOnly(readProblem) == LoadResult::Loaded) {
            store->CloseDatabase();
            store->readOnly_ = true;
            Log::Warning("Preferences: " + file.string() + " cannot be written (" + problem +
                         "); the game plays from it, but nothing will be saved");
            return store;
        }
        store->CloseDatabase();
        store->values_.clear();
        Log::Error("Preferences: cannot open " + file.string() + ": " + problem +
                   "; values are kept in memory only");
        return store;
    }

    // Damaged: keep the file (and its journal) for inspection under a free name, then start over
    // from what can still be read of it.
    const std::string problem0 = problem;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = WithSuffix(file, ".damaged-" + std::to_string(n));
        if (!std::filesystem::exists(aside, ec) && !std::filesystem::exists(WithSuffix(aside, "-wal"), ec)) break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::Error("Preferences: " + file.string() + " is damaged (" + problem +
                   ") and could not be moved aside (" + ec.message() + "); values are kept in memory only");
        return store;
    }
    for (const char* journal : {"-wal", "-shm"}) {
        std::filesystem::path from = WithSuffix(file, journal);
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, WithSuffix(aside, journal), ec);
    }
    problem.clear();
    if (store->Load(true, false, problem) != LoadResult::Loaded) {
        store->CloseDatabase();
        store->values_.clear();
        Log::Error("Preferences: cannot create " + file.string() + ": " + problem +
                   "; values are kept in memory only");
    }
    const size_t saved = store->Salvage(aside);
    Log::Error("Preferences: " + file.string() + " is damaged (" + problem0 + "); moved aside to " +
               aside.string() + " and started a fresh store" +
               (saved > 0 ? " from the " + std::to_string(saved) + " values that could be read" : std::string()));
    return store;
}

size_t PreferencesStore::Salvage(const std::filesystem::path& damaged) {
    sqlite3* db = nullptr;
    size_t taken = 0;
    if (sqlite3_open_v2(FileUri(damaged, true).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        Statement s;
        // Read the table itself, not through its index, which may be what is damaged.
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs NOT INDEXED", -1, &s.stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s.stmt) == SQLITE_ROW) {
                if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT || sqlite3_column_type(s.stmt, 1) != SQLITE_TEXT)
                    continue;
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)),
                                size_t(sqlite3_column_bytes(s.stmt, 0)));
                const std::string type(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1)),
                                       size_t(sqlite3_column_bytes(s.stmt, 1)));
                const int kind = sqlite3_column_type(s.stmt, 2);
                std::optional<Value> value;
                if (type == "int" && kind == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 2);
                    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) value = int(v);
                } else if (type == "float" && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
                    const double d = sqlite3_column_double(s.stmt, 2);
                    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) value = float(d);
                } else if (type == "float" && kind == SQLITE_BLOB && sqlite3_column_bytes(s.stmt, 2) == 4) {
                    value = FloatFromBits(static_cast<const unsigned char*>(sqlite3_column_blob(s.stmt, 2)));
                } else if (type == "string" && kind == SQLITE_TEXT) {
                    value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2)),
                                        size_t(sqlite3_column_bytes(s.stmt, 2)));
                }
                if (!value || values_.count(key)) continue;
                MarkChanged(key, *value);
                values_.emplace(std::move(key), std::move(*value));
                ++taken;
            }
        }
    }
    sqlite3_close(db);
    return taken;
}

// First reads the usual way, which honours locks and the write-ahead log. Only if that is
// unavailable does it read with immutable=1, where SQLite takes no locks and ignores the log.
PreferencesStore::LoadResult PreferencesStore::LoadReadOnly(std::string& problem) {
    LoadResult result = Load(false, false, problem);
    if (result != LoadResult::Unavailable) return result;
    // A folder where SQLite cannot make its shared-memory file still lets the file itself be read
    // as it stands; only a journal left by a killed process is then out of reach.
    CloseDatabase();
    // Rows read before the failure must go: Load adds with emplace, which would keep them over the
    // new ones.
    values_.clear();
    std::error_code ec;
    const std::filesystem::path wal = WithSuffix(file_, "-wal");
    // An empty log holds no changes and needs no warning.
    if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec)
        Log::Warning("Preferences: " + wal.string() + " cannot be read; the last changes it holds are missing");
    problem.clear();
    return Load(false, true, problem);
}

void PreferencesStore::ReadRow(sqlite3_stmt* row, bool writable) {
    // One bad value costs that value alone. It is removed at the next commit, so the same
    // message does not come back at every start.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        Log::Error("Preferences: dropped a row of " + file_.string() + " whose key is not text");
        return;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    size_t(sqlite3_column_bytes(row, 0)));
    auto drop = [&](const std::string& why) {
        Log::Error("Preferences: dropped the value of \"" + Printable(key) + "\" in " + file_.string() +
                   ": " + why);
        if (writable) MarkChanged(key, std::nullopt);
    };
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT) {
        drop("its type is not text");
        return;
    }
    std::string type(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                     size_t(sqlite3_column_bytes(row, 1)));
    int kind = sqlite3_column_type(row, 2);
    if (type == "int") {
        if (kind != SQLITE_INTEGER) {
            drop("int value is not an integer");
            return;
        }
        sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            // The nearest value a 32-bit number holds, rather than the default: a balance far
            // beyond the top is not worth less than the top.
            const int kept = v < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
            Log::Error("Preferences: the int value of \"" + Printable(key) + "\" in " + file_.string() +
                       " is out of range (" + std::to_string(v) + "); it is read as " + std::to_string(kept));
            if (writable) MarkChanged(key, kept);
            values_.emplace(std::move(key), kept);
            return;
        }
        values_.emplace(std::move(key), static_cast<int>(v));
    } else if (type == "float") {
        float f;
        if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) {
            double d = sqlite3_column_double(row, 2);
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                drop("float value out of range");
                return;
            }
            f = static_cast<float>(d);
        } else if (kind == SQLITE_BLOB && sqlite3_column_bytes(row, 2) == 4) {
            f = FloatFromBits(static_cast<const unsigned char*>(sqlite3_column_blob(row, 2)));
        } else {
            drop("float value is not a number");
            return;
        }
        values_.emplace(std::move(key), f);
    } else if (type == "string") {
        if (kind != SQLITE_TEXT) {
            drop("string value is not text");
            return;
        }
        std::string v(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                      size_t(sqlite3_column_bytes(row, 2)));
        values_.emplace(std::move(key), std::move(v));
    } else {
        drop("unknown type \"" + Printable(type) + "\"");
    }
}

PreferencesStore::LoadResult PreferencesStore::Load(bool writable, bool immutable, std::string& problem) {
    {
        // SQLite takes a file shorter than its header for a new, empty database: a store cut
        // short would start over silently. Only an empty file is new; anything else must begin
        // with the header, unless a journal beside it still holds the first page.
        std::error_code ec;
        const auto size = std::filesystem::is_regular_file(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
        const auto wal = std::filesystem::exists(WithSuffix(file_, "-wal"), ec)
                             ? std::filesystem::file_size(WithSuffix(file_, "-wal"), ec)
                             : 0;
        if (size > 0 && wal == 0) {
            char head[16] = {};
            std::ifstream in(file_, std::ios::binary);
            in.read(head, sizeof head);
            if (in.gcount() < std::streamsize(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0) {
                problem = size < 100 ? "cut short to " + std::to_string(size) + " bytes" : "no database header";
                return LoadResult::Damaged;
            }
        }
    }
    const int flags = SQLITE_OPEN_URI | (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    int rc = sqlite3_open_v2(FileUri(file_, immutable).c_str(), &db_, flags, nullptr);
    auto fail = [&](int code, const std::string& what) {
        problem = what.empty() ? ErrorText(db_, code) : what;
        return IsDamage(code) ? LoadResult::Damaged : LoadResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc, "");
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    if (writable && sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    // Everything is checked before the first write, so a damaged file is moved aside unchanged.
    {
        Statement s;
        // The full check: the quick one does not compare the index with the table, and a
        // damaged index answers lookups wrongly while everything else looks fine.
        rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "");
        rc = sqlite3_step(s.stmt);
        if (rc != SQLITE_ROW) return fail(rc, "");
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        if (!text || std::strcmp(text, "ok") != 0) {
            std::string first = text ? text : "no result";
            for (char& c : first)
                if (c == '\n') c = ' ';
            if (first.size() > 160) first = first.substr(0, 160) + "...";
            problem = "integrity check: " + first;
            return LoadResult::Damaged;
        }
    }

    // Schema: no table at all is a new file; otherwise the prefs table must be exactly ours.
    int tables = 0;
    bool hasPrefs = false;
    {
        Statement s;
        rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table'", -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "");
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            ++tables;
            auto name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
            if (name && std::strcmp(name, "prefs") == 0) hasPrefs = true;
        }
        if (rc != SQLITE_DONE) return fail(rc, "");
    }
    if (tables > 0 && !hasPrefs) {
        problem = "no prefs table";
        return LoadResult::Damaged;
    } else if (hasPrefs) {
        Statement s;
        rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "");
        std::vector<std::string> columns;
        bool keyIsPrimary = false;
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            auto name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
            columns.emplace_back(name ? name : "");
            if (columns.back() == "key" && sqlite3_column_int(s.stmt, 5) == 1) keyIsPrimary = true;
        }
        if (rc != SQLITE_DONE) return fail(rc, "");
        if (columns != std::vector<std::string>{"key", "type", "value"} || !keyIsPrimary) {
            problem = "unexpected columns in the prefs table";
            return LoadResult::Damaged;
        }
    }

    if (writable) {
#ifdef __EMSCRIPTEN__
        // One tab owns the file (the page's script sees to that) and the browser's file system
        // has no shared memory for a write-ahead log's index; holding the lock for good keeps
        // SQLite from asking for any.
        if ((rc = Exec(db_, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc, "");
#endif
        {
            // Changing the journal of a new file races with another process doing the same,
            // and SQLite answers "busy" at once there instead of waiting: wait here.
            Statement s;
            rc = sqlite3_prepare_v2(db_, kJournalMode, -1, &s.stmt, nullptr);
            for (int attempt = 0; rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY; ++attempt) {
                rc = sqlite3_step(s.stmt);
                if ((rc & 0xff) != SQLITE_BUSY || attempt == kBusyAttempts) break;
                sqlite3_reset(s.stmt);
                std::this_thread::sleep_for(kBusyPause);
            }
            if (rc != SQLITE_ROW) return fail(rc, "");
        }
        // A killed process cannot lose a committed transaction in WAL mode with NORMAL sync;
        // only a power cut may roll back the last few, and never half of one.
        if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "");
        if (!hasPrefs) {
            if (!Create(problem)) return LoadResult::Unavailable;
            hasPrefs = true;
        }
    }

    if (hasPrefs) {
        Statement s;
        rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "");
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) ReadRow(s.stmt, writable);
        if (rc != SQLITE_DONE) return fail(rc, "");
    }
    if (!writable) return LoadResult::Loaded;

    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                            &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "");
    sqlite3_busy_timeout(db_, kCommitBusyTimeoutMs);
    return LoadResult::Loaded;
}

// Another process may be creating the same new file: the write lock makes one of them create the
// table and the other wait for it, then find it there.
bool PreferencesStore::Create(std::string& problem) {
    // IMMEDIATE takes the write lock at the start, waiting up to the busy timeout, and not at the
    // first write.
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec(db_, kCreateTable);
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    // Taken before the rollback, which would replace the connection's last error.
    problem = ErrorText(db_, rc);
    // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite has already rolled
    // back by itself, there is nothing to undo.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
}

// The statements are finalized before the close, which SQLite refuses otherwise. Null pointers are
// accepted and left behind, so a second call does nothing.
void PreferencesStore::CloseDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

PreferencesStore::~PreferencesStore() {
    // A last attempt at changes not yet written; it needs the connection, so it comes before the
    // close.
    if (dirty()) Commit();
    CloseDatabase();
}

// pending_ holds one entry per key, its latest state: setting a key to 1 and then to 2 writes one
// row. An empty optional stands for a deletion.
void PreferencesStore::MarkChanged(std::string_view key, std::optional<Value> value) {
    changedSinceAttempt_ = true;
    auto it = pending_.find(key);
    if (it == pending_.end()) pending_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    // Replaces a value of another type too; a key has the type of its last write.
    values_.insert_or_assign(std::string(key), value);
    MarkChanged(key, value);
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
    MarkChanged(key, value);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    MarkChanged(key, std::string(value));
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // No conversion takes place: a key last set as a float or a string gives the default, though
    // HasKey is true for it.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferencesStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferencesStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Noted even when values_ has no such key: Load may have dropped its row, which is still in
    // the file.
    MarkChanged(key, std::nullopt);
}

void PreferencesStore::DeleteAll() {
    values_.clear();
    // Earlier changes are overtaken by the wipe. Later ones gather in pending_, and Commit writes
    // them after it: set a, DeleteAll, set b leaves only b.
    pending_.clear();
    deleteAll_ = true;
    changedSinceAttempt_ = true;
}

bool PreferencesStore::dirty() const { return deleteAll_ || !pending_.empty(); }

// Writes the wipe and the pending changes in one transaction, so the file gets them all or none.
// On failure both are kept, and the next attempt starts over with whatever has been added since.
bool PreferencesStore::Commit() {
    if (!dirty()) return true;
    // Cleared before the attempt, so after a failure it stays false until the next change, while
    // dirty() stays true.
    changedSinceAttempt_ = false;
    if (!db_) {  // memory only or read-only: nothing to write
        pending_.clear();
        deleteAll_ = false;
        return true;
    }

    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && deleteAll_) rc = Exec(db_, "DELETE FROM prefs");
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* s = value ? upsert_ : erase_;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        // SQLITE_STATIC lets SQLite read the bytes in place. They lie in pending_, which is not
        // touched until the statement has run.
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_text(s, 2, TypeName(*value), -1, SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&*value)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                if (std::isnan(*f)) {
                    auto bits = FloatBits(*f);
                    // The array ends with this block, before the step, so SQLite has to take a
                    // copy.
                    sqlite3_bind_blob(s, 3, bits.data(), int(bits.size()), SQLITE_TRANSIENT);
                } else {
                    // A double holds a float exactly, so Load's cast gives back the same value.
                    sqlite3_bind_double(s, 3, double(*f));
                }
            } else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text(s, 3, text.data(), int(text.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(s);
        // Turned into SQLITE_OK because the loop goes on, and COMMIT follows, only on that code.
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(s);
    }
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");

    if (rc != SQLITE_OK) {
        lastError_ = ErrorText(db_, rc);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        // One error line per run of failures; the next success clears failing_ and logs once as
        // well.
        if (!failing_)
            Log::Error("Preferences: commit to " + file_.string() + " failed: " + lastError_ +
                       "; the changes are kept and retried");
        failing_ = true;
        return false;
    }
#ifdef __EMSCRIPTEN__
    WebStorage::RequestSync();
#endif
    if (failing_) Log::Info("Preferences: commit to " + file_.string() + " works again");
    failing_ = false;
    lastError_.clear();
    // Only now, after COMMIT has succeeded, may the changes be forgotten.
    pending_.clear();
    deleteAll_ = false;
    return true;
}

}  // namespace platform
