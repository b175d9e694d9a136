#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/services/IAnalyticsService.h"

namespace platform {

// Analytics for tests: records events; the dependency check completes when the test says so.
class FakeAnalyticsService final : public IAnalyticsService {
public:
    struct LoggedEvent {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        bool withParameters = false;
    };

    void CheckDependencies(std::function<void(AnalyticsStatus)> completion) override;
    void Initialize() override { ++initializeCalls; }
    bool initialized() const override { return initializeCalls > 0; }
    void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}, false}); }
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({std::string(name), parameters, true});
    }

    // Runs the pending completions with `status` on the caller's thread; returns how many ran.
    int CompleteDependencyCheck(AnalyticsStatus status);
    std::vector<std::string> eventNames() const;

    int dependencyChecks = 0;
    int initializeCalls = 0;
    std::vector<LoggedEvent> events;

private:
    std::vector<std::function<void(AnalyticsStatus)>> pending_;
};

}  // namespace platform
