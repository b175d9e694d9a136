/*
 * Hands each log line to the registered captures and, when its level allows, to stderr. One
 * process-wide state holds the capture list and the echo settings behind a mutex; a capture joins
 * the list when constructed and leaves it when destroyed, and its own mutex guards the lines it
 * has stored. Write locks the state first and a capture second, so code that holds a capture's
 * mutex must not log.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    LogLevel echoLevel = LogLevel::Info;
    bool echoEnabled = true;
};
// A local static is built on first use, so logging also works from the initialisers of other
// static objects.
LogState& State() {
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Captures receive the line whatever the echo settings are.
    for (LogCapture* c : s.captures) c->Push(level, text);
    // This comparison relies on LogLevel being declared in rising order of severity.
    if (s.echoEnabled && level >= s.echoLevel) {
        // A string_view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetEchoLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().echoLevel = level;
}

void Log::SetEchoEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().echoEnabled = enabled;
}

LogCapture::LogCapture(std::optional<LogLevel> echoFrom) {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
    if (echoFrom) {
        restoreEcho_ = State().echoLevel;
        State().echoLevel = *echoFrom;
    }
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    std::erase(State().captures, this);
    // Nested captures must end in reverse order: with the level at Info, an outer one at Error
    // saves Info and an inner one at Warning saves Error, so unwinding gives Error, then Info.
    if (restoreEcho_) State().echoLevel = *restoreEcho_;
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsSubstring(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void LogCapture::Push(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

}  // namespace platform
