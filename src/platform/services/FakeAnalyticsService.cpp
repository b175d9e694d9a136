/*
 * Holds dependency-check completions until the test supplies a status, and lists logged events by
 * name in the order they were logged.
 */
#include "platform/services/FakeAnalyticsService.h"

namespace platform {

void FakeAnalyticsService::CheckDependencies(std::function<void(AnalyticsStatus)> completion) {
    ++dependencyChecks;
    pending_.push_back(std::move(completion));
}

int FakeAnalyticsService::CompleteDependencyCheck(AnalyticsStatus status) {
    // Emptied before the calls, so a completion that asks for another check queues it for the next
    // round instead of changing the list being walked.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& completion : pending)
        if (completion) completion(status);
    return static_cast<int>(pending.size());
}

std::vector<std::string> FakeAnalyticsService::eventNames() const {
    std::vector<std::string> names;
    for (const LoggedEvent& e : events) names.push_back(e.name);
    return names;
}

}  // namespace platform
