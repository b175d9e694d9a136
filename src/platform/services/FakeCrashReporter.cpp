#include "platform/services/FakeCrashReporter.h"

namespace platform {

void FakeCrashReporter::RecordException(std::exception_ptr error, std::string_view where) {
    std::lock_guard lock(mutex_);
    reports_.push_back({true, Describe(error), std::string(where)});
}

void FakeCrashReporter::RecordNonFatal(std::string_view message, std::string_view where) {
    std::lock_guard lock(mutex_);
    reports_.push_back({false, std::string(message), std::string(where)});
}

std::vector<FakeCrashReporter::Report> FakeCrashReporter::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

}  // namespace platform
