/*
 * Turns errors into short text reports and writes each distinct one to a file of its own, up to a
 * limit. RecordException and RecordNonFatal log the error and pass it to Record, which drops
 * repeats, echoes the text and writes it. Calls can come from service threads as well as the main
 * one, so mutex_ guards the record of what was seen and written.
 */
#include "platform/services/DesktopCrashReporter.h"

#include <cstdio>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceClock.h"

namespace platform {

DesktopCrashReporter::DesktopCrashReporter(std::optional<std::filesystem::path> dataFolder, ReportEcho echo)
    : folder_(std::move(dataFolder)), echo_(std::move(echo)) {}

std::optional<std::filesystem::path> DesktopCrashReporter::crashFolder() const {
    if (!folder_) return std::nullopt;
    return *folder_ / "crashes";
}

std::vector<std::filesystem::path> DesktopCrashReporter::reportsWritten() const {
    // Returns a copy made under the lock, so the caller can walk it while other threads report.
    std::lock_guard lock(mutex_);
    return written_;
}

void DesktopCrashReporter::RecordException(std::exception_ptr error, std::string_view where) {
    const std::string description = Describe(error);
    // Logged before Record, so repeats and reports over the limit still reach the log.
    Log::Error("Exception in " + std::string(where) + ": " + description);
    Record("exception", description, where);
}

void DesktopCrashReporter::RecordNonFatal(std::string_view message, std::string_view where) {
    Log::Error("Non-fatal error in " + std::string(where) + ": " + std::string(message));
    Record("non-fatal", std::string(message), where);
}

void DesktopCrashReporter::Record(const char* kind, const std::string& description, std::string_view where) {
    // The engine is only read on the main thread; service threads report without a frame.
    const bool onMain = std::this_thread::get_id() == mainThread_;
    const auto time = onMain ? ServiceClock::Now() : ServiceClock::SystemNow();
    // Stays empty off the main thread, without an engine or between frames; the report then has no
    // frame line.
    std::string frame;
    if (Engine* engine = onMain ? Engine::CurrentOrNull() : nullptr; engine && engine->inFrame())
        frame = std::to_string(engine->currentFrame());

    const std::string text = std::string("kind: ") + kind + "\ntime: " + ServiceClock::Iso8601(time) +
                             "\nwhere: " + std::string(where) + "\nerror: " + description +
                             (frame.empty() ? std::string() : "\nframe: " + frame) + "\n";

    std::lock_guard lock(mutex_);
    // The key leaves out time and frame, so an error repeated in each frame gives one report. It
    // is stored before writing, so a failed write is not tried again for the same error.
    if (!seen_.insert(std::string(kind) + '\n' + std::string(where) + '\n' + description).second) return;
    // Echoes have their own count, because written_ stays empty when there is no folder.
    if (echo_ && echoed_ < kMaxReports) {
        ++echoed_;
        echo_(text);
    }
    if (!folder_) return;
    if (static_cast<int>(written_.size()) >= kMaxReports) {
        if (!limitLogged_) Log::Error("Crash reporter: report limit reached, further reports are only logged");
        limitLogged_ = true;
        return;
    }
    const std::filesystem::path dir = *folder_ / "crashes";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const std::string stamp = ServiceClock::Compact(time);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // next_ rises with each try, so a taken name leads to the next number: after "-3.txt"
        // comes "-4.txt".
        const std::filesystem::path path = dir / (stamp + "-" + std::to_string(next_++) + ".txt");
        // "x": never overwrite a report of an earlier run with the same stamp.
        std::FILE* file = std::fopen(path.string().c_str(), "wx");
        if (!file) {
            // Only a taken name is worth another try; after a different failure, such as a missing
            // folder, the loop ends.
            if (std::filesystem::exists(path, ec)) continue;
            break;
        }
        const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // fclose writes out what is still buffered, so its result counts as well. It stands first
        // in the test so that the file is closed even after a short write.
        if (std::fclose(file) == 0 && ok) {
            written_.push_back(path);
            return;
        }
        break;
    }
    Log::Error("Crash reporter: cannot write a report in " + dir.string());
}

}  // namespace platform
