#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// Outcome of the analytics dependency check; 0 means the service can be used.
enum class AnalyticsStatus : int {
    Available = 0,
    NoDataFolder = 1,   // nowhere to keep the events
    NotWritable = 2,    // the events file cannot be written
    Disabled = 3,
};
// "Available", "NoDataFolder", ...
const char* AnalyticsStatusName(AnalyticsStatus status);

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

// The analytics service. Operations are called on the main thread, except Initialize().
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // Returns at once; `completion` runs later on a thread of the service. It may only
    // initialise the service and log (or hand work to the main thread).
    virtual void CheckDependencies(std::function<void(AnalyticsStatus)> completion) = 0;
    // Any thread. Events logged before it are kept all the same.
    virtual void Initialize() = 0;
    virtual bool initialized() const = 0;

    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace platform
