/*
 * Turns each event into a line of JSON and appends it to a file that is opened when first needed
 * and then kept open. The dependency check runs on the service thread while LogEvent writes on its
 * caller's, so both take mutex_ before OpenLocked touches out_. A failed write closes the stream,
 * and the next event tries to open it again.
 */
#include "platform/services/DesktopAnalyticsService.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/ServiceClock.h"
#include "platform/store/Json.h"

namespace platform {

DesktopAnalyticsService::DesktopAnalyticsService(std::optional<std::filesystem::path> dataFolder, LineEcho echo)
    : folder_(std::move(dataFolder)), echo_(std::move(echo)) {}

DesktopAnalyticsService::~DesktopAnalyticsService() = default;

std::optional<std::filesystem::path> DesktopAnalyticsService::filePath() const {
    if (!folder_) return std::nullopt;
    return *folder_ / kFileName;
}

void DesktopAnalyticsService::CheckDependencies(std::function<void(AnalyticsStatus)> completion) {
    // The completion runs on the service thread, not the caller's, and may be empty.
    thread_.Post([this, completion = std::move(completion)] {
        const AnalyticsStatus status = Check();
        if (completion) completion(status);
    });
}

AnalyticsStatus DesktopAnalyticsService::Check() {
    if (!folder_) return AnalyticsStatus::NoDataFolder;
    std::lock_guard lock(mutex_);
    return OpenLocked() ? AnalyticsStatus::Available : AnalyticsStatus::NotWritable;
}

// Call with mutex_ held; it takes no lock itself.
bool DesktopAnalyticsService::OpenLocked() {
    if (out_.is_open()) return true;
    if (!folder_) return false;
    std::error_code ec;
    // ec stops this from throwing. Its value is not needed, because a folder that could not be
    // made shows up as a failed open.
    std::filesystem::create_directories(*folder_, ec);
    // Appending keeps the events of earlier runs, and binary mode keeps '\n' a single byte on
    // Windows.
    out_.open(*folder_ / kFileName, std::ios::out | std::ios::app | std::ios::binary);
    return out_.is_open();
}

void DesktopAnalyticsService::LogEvent(std::string_view name) { LogEvent(name, {}); }

void DesktopAnalyticsService::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (name.empty()) {
        Log::Warning("Analytics: an event without a name was dropped");
        return;
    }
    Json line = Json::object();
    line["time"] = ServiceClock::Iso8601(ServiceClock::Now());
    line["event"] = std::string(name);
    Json params = Json::object();
    // When two parameters share a name, the later value replaces the earlier.
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["params"] = std::move(params);
    // Bad UTF-8 in a name is replaced rather than thrown: the line stays parsable.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);

    // Held during the echo too, so echo_ must not log an event itself: std::mutex cannot be locked
    // twice by one thread.
    std::lock_guard lock(mutex_);
    if (echo_) echo_(text);
    if (OpenLocked()) {
        out_ << text << '\n';
        out_.flush();
        // Tested after the flush, since buffered text may fail only when it is really written.
        if (out_) return;
        out_.close();  // reopened on the next event
    }
    if (!failureLogged_) {
        failureLogged_ = true;
        Log::Error("Analytics: cannot write " + (folder_ ? (*folder_ / kFileName).string() : std::string("(no data folder)")) +
                   ", events are dropped");
    }
}

}  // namespace platform
