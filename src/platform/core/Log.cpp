#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace platform {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    LogLevel echoLevel = LogLevel::Info;
    bool echoEnabled = true;
    std::FILE* file = nullptr;
    std::filesystem::path filePath;
    size_t fileLimit = 0;
    size_t fileBytes = 0;
};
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
// Moves `file` to `file`.1, replacing an older one.
void Rotate(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::filesystem::path previous = file;
    previous += ".1";
    std::filesystem::rename(file, previous, ec);
    if (ec) std::filesystem::remove(file, ec);
}

std::FILE* OpenFresh(const std::filesystem::path& file) { return std::fopen(file.c_str(), "w"); }

void WriteToFile(LogState& s, LogLevel level, std::string_view text) {
    if (!s.file) return;
    if (s.fileBytes >= s.fileLimit) {
        std::fclose(s.file);
        Rotate(s.filePath);
        s.file = OpenFresh(s.filePath);
        s.fileBytes = 0;
        if (!s.file) return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
    const int written = std::fprintf(s.file, "%s.%03d [%s] %.*s\n", stamp, millis, LevelName(level),
                                     static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
    if (written > 0) s.fileBytes += static_cast<size_t>(written);
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (LogCapture* c : s.captures) c->Push(level, text);
    WriteToFile(s, level, text);
    if (s.echoEnabled && level >= s.echoLevel) {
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

bool Log::OpenFile(const std::filesystem::path& file, size_t maxBytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    Rotate(file);
    s.file = OpenFresh(file);
    s.filePath = file;
    s.fileLimit = maxBytes;
    s.fileBytes = 0;
    return s.file != nullptr;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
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
