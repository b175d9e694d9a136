#include "platform/store/ContentRoot.h"

#include <system_error>

#include "platform/core/Log.h"

namespace platform {

namespace {

std::filesystem::path g_root;
bool g_looked = false;

std::optional<std::filesystem::path> ContentFolderIn(const std::filesystem::path& dir) {
    std::error_code ec;
    auto candidate = dir / "content";
    if (!dir.empty() && std::filesystem::is_directory(candidate, ec)) return candidate;
    return std::nullopt;
}

}  // namespace

bool ContentRoot::Set(const std::filesystem::path& folder) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(canonical, ec)) {
        Log::Error("ContentRoot: " + folder.string() + " is not a folder");
        return false;
    }
    g_root = canonical;
    g_looked = true;
    return true;
}

const std::filesystem::path& ContentRoot::Get() {
    if (!g_looked) {
        g_looked = true;
        if (auto found = FindDefault()) Set(*found);
    }
    return g_root;
}

std::optional<std::filesystem::path> ContentRoot::FindDefault() {
    std::error_code ec;
    // Linux names the running executable here; other platforms set the root explicitly.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (auto found = ContentFolderIn(exe.parent_path())) return found;
        // A build folder inside the source tree (build/velmora beside content/).
        if (auto found = ContentFolderIn(exe.parent_path().parent_path())) return found;
    }
    auto cwd = std::filesystem::current_path(ec);
    if (!ec) return ContentFolderIn(cwd);
    return std::nullopt;
}

void ContentRoot::Reset() {
    g_root.clear();
    g_looked = false;
}

}  // namespace platform
