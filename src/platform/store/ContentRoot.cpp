/*
 * Keeps the content root in per-context state and finds a default on first use. Get searches
 * through FindDefault at most once and stores a hit through Set, so found and explicit folders are
 * both made canonical.
 */
#include "platform/store/ContentRoot.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"

namespace platform {

namespace {

struct RootState {
    std::filesystem::path root;
    bool looked = false;
};

RootState& S() { return RuntimeContext::State<RootState>(); }

// An empty `dir` is refused, since joining it would give a plain "content" relative to the working
// directory.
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
    RootState& s = S();
    s.root = canonical;
    // Stops a later Get from replacing this root with a default. A failed Set leaves the flag
    // alone, so the search can still happen.
    s.looked = true;
    return true;
}

const std::filesystem::path& ContentRoot::Get() {
    RootState& s = S();
    if (!s.looked) {
        // Marked before searching, so a failed search is not repeated on each call.
        s.looked = true;
        if (auto found = FindDefault()) Set(*found);
    }
    return s.root;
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

}  // namespace platform
