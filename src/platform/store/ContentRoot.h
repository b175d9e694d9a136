#pragma once
#include <filesystem>
#include <optional>

namespace platform {

// The folder every resource name is relative to, one per RuntimeContext. Set at start-up from
// --content DIR; otherwise the first use looks for a "content" folder next to the executable,
// then in the working directory.
class ContentRoot {
public:
    // Makes `folder` (made absolute, links resolved) the root. False, with an error logged and
    // the root unchanged, when it is not a directory.
    static bool Set(const std::filesystem::path& folder);
    // The root, or an empty path when none was set or found.
    static const std::filesystem::path& Get();
    static std::optional<std::filesystem::path> FindDefault();
};

}  // namespace platform
