#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ICrashReporter.h"

namespace platform {

// Crash reports on a desktop: each report is a text file "crashes/<UTC stamp>-<n>.txt" in the
// data folder with the kind, time, place, error and frame, and a log line. An error repeated
// from the same place (an exception every frame) is written once; after kMaxReports files in a
// run the rest are only logged, so a fault in a loop cannot fill the disk. Each report kept (not
// a repeat, within the limit) is also handed to `echo` when one is given, as the text of its
// file, written or not; `echo` is called under the reporter's lock from any reporting thread.
class DesktopCrashReporter final : public ICrashReporter {
public:
    static constexpr int kMaxReports = 50;
    using ReportEcho = std::function<void(const std::string& report)>;

    // Made on the main thread: reports from there carry the engine's time and frame.
    explicit DesktopCrashReporter(std::optional<std::filesystem::path> dataFolder, ReportEcho echo = {});

    void RecordException(std::exception_ptr error, std::string_view where) override;
    void RecordNonFatal(std::string_view message, std::string_view where) override;

    std::optional<std::filesystem::path> crashFolder() const;
    std::vector<std::filesystem::path> reportsWritten() const;

private:
    void Record(const char* kind, const std::string& description, std::string_view where);

    const std::optional<std::filesystem::path> folder_;
    const ReportEcho echo_;
    const std::thread::id mainThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::set<std::string> seen_;
    std::vector<std::filesystem::path> written_;
    int next_ = 1;
    int echoed_ = 0;
    bool limitLogged_ = false;
};

}  // namespace platform
