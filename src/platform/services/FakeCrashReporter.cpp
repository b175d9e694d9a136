/*
 * Turns each report into text, logs it, then appends it to a list guarded by a mutex. Describing
 * and logging happen before the lock is taken, so the mutex covers only the list.
 */
#include "platform/services/FakeCrashReporter.h"

#include "platform/core/Log.h"

namespace platform {

void FakeCrashReporter::RecordException(std::exception_ptr error, std::string_view where) {
    const std::string description = Describe(error);
    Log::Error("Exception in " + std::string(where) + ": " + description);
    std::lock_guard lock(mutex_);
    reports_.push_back({true, description, std::string(where)});
}

void FakeCrashReporter::RecordNonFatal(std::string_view message, std::string_view where) {
    Log::Error("Non-fatal error in " + std::string(where) + ": " + std::string(message));
    std::lock_guard lock(mutex_);
    reports_.push_back({false, std::string(message), std::string(where)});
}

// Returns a copy made under the lock, so a test can walk it while other threads still report.
std::vector<FakeCrashReporter::Report> FakeCrashReporter::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

}  // namespace platform
