#pragma once
#include <cstdint>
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
    // Content files (JSON, CSV) are refused above this size before anything is read.
    static constexpr uintmax_t MaxTextBytes = uintmax_t{32} << 20;

    // The whole file as bytes, or nothing (logged) when refused or unreadable.
    static std::optional<std::string> ReadText(std::string_view name);
    // The same without logging: on failure `why` says what the name really is (a folder, a
    // FIFO, a broken link, a link out of the content, too big, missing...).
    static std::optional<std::string> ReadText(std::string_view name, std::string& why,
                                                uintmax_t maxBytes = MaxTextBytes);
    // Why the resource cannot be read as a regular file of at most `maxBytes`, or "" when it can.
    static std::string Unreadable(std::string_view name, uintmax_t maxBytes = MaxTextBytes);
    // A name as it can be printed: quoted, with NUL, control bytes, quotes and backslashes escaped.
    static std::string Printable(std::string_view name);
    // Names of the regular files directly in `folder` whose extension is `extension` (".csv"),
    // sorted by name; files whose links lead outside the root are left out.
    static std::vector<std::string> List(std::string_view folder, std::string_view extension);
    // Every entry directly in `folder` whose name ends in `extension`, whatever it is (folders,
    // FIFOs, broken links, links out of the root too), sorted by name; ReadText says what is
    // wrong with the ones that cannot be read.
    static std::vector<std::string> ListEntries(std::string_view folder, std::string_view extension);
};

}  // namespace platform
