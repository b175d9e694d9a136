/*
 * Writes each share to disk before Share returns, then queues only the outcome, so the caller's
 * file is no longer needed while the completion waits. Write checks the request first and creates
 * a folder only once there is something to store, so a refused request uses up no number. The copy
 * and the two text files succeed together or the whole folder is removed.
 */
#include "platform/services/DesktopShareSheet.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {

namespace {

// Closing before the test flushes the buffer, so a full disk found only at that point still
// returns false.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// A fresh numbered folder; create_directory fails on an existing one, so two shares (or two
// running copies of the game) never write into the same folder.
std::optional<std::filesystem::path> NewNumberedFolder(const std::filesystem::path& root, std::error_code& ec) {
    std::filesystem::create_directories(root, ec);
    if (ec) return std::nullopt;
    long highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        // Names that are not plain numbers are skipped. Nine digits at most keep the value within
        // a 32-bit long, so stol cannot throw here.
        if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) continue;
        highest = std::max(highest, std::stol(name));
    }
    if (ec) return std::nullopt;
    // Folders 1, 2 and 7 give 8, since gaps are not reused. A false result without an error means
    // the number was taken after the scan, so the next one is tried, up to 999 of them.
    for (long n = highest + 1; n < highest + 1000; ++n) {
        const auto dir = root / std::to_string(n);
        if (std::filesystem::create_directory(dir, ec)) return dir;
        if (ec) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(std::optional<std::filesystem::path> dataFolder, MainThreadDispatcher& dispatcher)
    : folder_(std::move(dataFolder)), dispatcher_(dispatcher) {}

void DesktopShareSheet::Share(const ShareRequest& request, ShareCompletion completion) {
    const auto written = Write(request);
    // A failed share leaves the folder of the previous success in place.
    if (written) lastFolder_ = written;
    if (!completion) return;
    const ShareResult result = written ? ShareResult::Success : ShareResult::Failure;
    const std::string target = written ? kTarget : "";
    dispatcher_.Post([completion = std::move(completion), result, target] { completion(result, target); });
}

std::optional<std::filesystem::path> DesktopShareSheet::Write(const ShareRequest& request) {
    if (!folder_) {
        Log::Error("Share sheet: no data folder to share into");
        return std::nullopt;
    }
    if (request.file.empty() && request.text.empty() && request.url.empty()) {
        Log::Error("Share sheet: nothing to share");
        return std::nullopt;
    }
    std::error_code ec;
    if (!request.file.empty() && !std::filesystem::is_regular_file(request.file, ec)) {
        Log::Error("Share sheet: no file to attach at " + request.file.string());
        return std::nullopt;
    }
    const auto dir = NewNumberedFolder(*folder_ / "shared", ec);
    if (!dir) {
        Log::Error("Share sheet: cannot create a folder in " + (*folder_ / "shared").string() +
                   (ec ? ": " + ec.message() : ""));
        return std::nullopt;
    }
    bool ok = true;
    if (!request.file.empty()) {
        std::filesystem::path name = request.file.filename();
        // The text files written below would replace an attachment of the same name, so text.txt
        // is stored as attached-text.txt.
        if (name == "text.txt" || name == "address.txt") name = "attached-" + name.string();
        ok = std::filesystem::copy_file(request.file, *dir / name, std::filesystem::copy_options::overwrite_existing, ec);
    }
    ok = ok && WriteText(*dir / "text.txt", request.text) && WriteText(*dir / "address.txt", request.url);
    if (!ok) {
        // Logged before the clean-up, because remove_all overwrites ec and the reason would be
        // lost.
        Log::Error("Share sheet: cannot write into " + dir->string() + (ec ? ": " + ec.message() : ""));
        std::filesystem::remove_all(*dir, ec);
        return std::nullopt;
    }
    return dir;
}

}  // namespace platform
