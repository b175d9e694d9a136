#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/ICrashReporter.h"

namespace platform {

// A crash reporter for tests: keeps what it was given and logs it as an error, as the engine's
// default does, so a test watching the log still sees escaped exceptions. Thread-safe.
class FakeCrashReporter final : public ICrashReporter {
public:
    struct Report {
        bool fatal = false;  // an exception, as opposed to a non-fatal record
        std::string description;  // ICrashReporter::Describe for exceptions, the message otherwise
        std::string where;
    };

    void RecordException(std::exception_ptr error, std::string_view where) override;
    void RecordNonFatal(std::string_view message, std::string_view where) override;
    std::vector<Report> reports() const;

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

}  // namespace platform
