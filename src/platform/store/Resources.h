#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Resource names are relative paths under the content root ("Backgrounds/Park.png"). A name
// can never reach outside it: absolute names, "..", backslashes, NUL bytes and links that lead
// out are refused with a logged error.
class Resources {
public:
    // The absolute path of the resource (which need not exist), or nothing when the name is refused.
    static std::optional<std::filesystem::path> Resolve(std::string_view name);
    // The whole file as bytes, or nothing (logged) when refused or unreadable.
    static std::optional<std::string> ReadText(std::string_view name);
    // Names of the regular files directly in `folder` whose extension is `extension` (".csv"),
    // sorted by name; files whose links lead outside the root are left out.
    static std::vector<std::string> List(std::string_view folder, std::string_view extension);
};

}  // namespace platform
