#pragma once
#include <chrono>
#include <string>

namespace platform {

// The time stamps of analytics lines and crash reports: the current engine's wall clock (so
// tests with a fake clock get fixed stamps), or the system clock outside an engine.
class ServiceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    // Main thread only: the engine's clock is not safe to read elsewhere.
    static TimePoint Now();
    static TimePoint SystemNow() { return std::chrono::system_clock::now(); }
    // "2024-05-01T12:30:05.250Z"
    static std::string Iso8601(TimePoint t);
    // "20240501T123005Z", safe in file names everywhere.
    static std::string Compact(TimePoint t);
};

}  // namespace platform
