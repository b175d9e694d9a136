#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/IAnalyticsService.h"
#include "platform/services/ServiceThread.h"

namespace platform {

// Analytics on a desktop: one JSON line per event appended to "analytics.jsonl" in the data
// folder, {"time":"<UTC>","event":"<name>","params":{...}}, written through at once so a crash
// loses nothing. Without a usable data folder events are dropped (and that is logged once).
// Each line is also handed to `echo` when one is given, written or not (the web build shows it
// on the browser's console).
class DesktopAnalyticsService final : public IAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    using LineEcho = std::function<void(const std::string& line)>;

    explicit DesktopAnalyticsService(std::optional<std::filesystem::path> dataFolder, LineEcho echo = {});
    ~DesktopAnalyticsService() override;

    void CheckDependencies(std::function<void(AnalyticsStatus)> completion) override;
    void Initialize() override { initialized_ = true; }
    bool initialized() const override { return initialized_; }
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

    std::optional<std::filesystem::path> filePath() const;
    // Blocks until a pending dependency check has completed (tests).
    void Flush() { thread_.Flush(); }

private:
    AnalyticsStatus Check();
    bool OpenLocked();

    const std::optional<std::filesystem::path> folder_;
    const LineEcho echo_;
    std::atomic<bool> initialized_{false};
    std::mutex mutex_;
    std::ofstream out_;
    bool failureLogged_ = false;
    ServiceThread thread_{"analytics"};  // last: stops first
};

}  // namespace platform
