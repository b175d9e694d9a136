/*
 * Connects a reporter to the engine through a callback and turns exceptions of unknown type into
 * text. The callback holds only a reference to the reporter.
 */
#include "platform/services/ICrashReporter.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

void ICrashReporter::Install(Engine& engine, ICrashReporter& reporter) {
    engine.SetExceptionReporter(
        [&reporter](std::exception_ptr error, const std::string& where) { reporter.RecordException(error, where); });
}

void ICrashReporter::Uninstall(Engine& engine) { engine.SetExceptionReporter(nullptr); }

std::string ICrashReporter::Describe(std::exception_ptr error) {
    if (!error) return "no exception";
    try {
        // Rethrowing is how the type behind the pointer is found. For a std::exception, typeid
        // gives the derived type, since the reference is polymorphic.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return DemangledTypeName(typeid(e)) + ": " + e.what();
    } catch (const std::string& s) {
        return "std::string: " + s;
    } catch (const char* s) {
        return std::string("const char*: ") + (s ? s : "");
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace platform
