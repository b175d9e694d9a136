#pragma once
#include <exception>
#include <string>
#include <string_view>

namespace platform {

class Engine;

// Records errors nobody handled. Thread-safe: service threads report through it too.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    // An exception that escaped a handler, a click, a routine or a listener; `where` says which.
    virtual void RecordException(std::exception_ptr error, std::string_view where) = 0;
    // An error worth a report that did not stop anything (a test report, a recovered fault).
    virtual void RecordNonFatal(std::string_view message, std::string_view where) = 0;

    // Makes `reporter` the engine's exception reporter: what escapes the frame loop is recorded
    // and the frame goes on. `reporter` must outlive the engine or be uninstalled first.
    static void Install(Engine& engine, ICrashReporter& reporter);
    // Gives the engine back its default (log only).
    static void Uninstall(Engine& engine);
    // "std::runtime_error: message", or a plain text for what is not a std::exception.
    static std::string Describe(std::exception_ptr error);
};

}  // namespace platform
