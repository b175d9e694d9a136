#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine's log. Thread-safe. Lines go to stderr (at or above the echo level) and to every
// active LogCapture.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Lines below this level are not echoed to stderr (default Info; tests raise it).
    static void SetEchoLevel(LogLevel level);
    static void SetEchoEnabled(bool enabled);
};

// Records every log line written while it lives (tests). Given a level, it also keeps lines
// below that level off stderr while it lives, then puts the echo level back.
class LogCapture {
public:
    explicit LogCapture(std::optional<LogLevel> echoFrom = std::nullopt);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    bool Contains(LogLevel level, std::string_view text) const;  // exact line
    bool ContainsSubstring(std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    friend class Log;
    void Push(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    std::optional<LogLevel> restoreEcho_;
};

}  // namespace platform
