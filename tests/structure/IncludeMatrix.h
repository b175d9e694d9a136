#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The allowed-include matrix of src/layers.txt and a check of a source tree against it: every
// quoted #include whose path starts with a folder of the matrix must name the including file's
// own folder or one it may use, only the engine's folders include a library's <...> header, and
// every declared link is made by some include.
class IncludeMatrix {
public:
    struct Violation {
        enum class Kind {
            Forbidden,     // a quoted include of a folder the file's folder may not use
            UnknownFolder, // a file whose folder is not in the layers
            Library,       // a library's <...> header outside platform/
            UnusedLink,    // a declared link that no file of the folder includes
        };
        Kind kind = Kind::Forbidden;
        std::string file;      // relative to the checked root ("layers.txt" for an unused link)
        int line = 0;          // from 1
        std::string included;  // the path inside the quotes or brackets
        std::string folder;    // the including (or declaring) folder
        std::string forbidden; // the included folder; for an unused link, the folder declared
        // "<file>:<line>: ..." naming what is wrong.
        std::string ToString() const;
    };

    // Lines "folder: used folders..."; a used folder must be declared on an earlier line.
    // Nothing (with `error` set) when a line breaks that rule.
    static std::optional<IncludeMatrix> Parse(std::string_view text, std::string& error);
    static std::optional<IncludeMatrix> Load(const std::filesystem::path& file, std::string& error);

    // The folder a path under the root belongs to: "platform/core", "story"; "" for none.
    std::string FolderOf(std::string_view path) const;
    // True when `folder` may include files of `used` (itself included).
    bool MayUse(const std::string& folder, const std::string& used) const;

    // Every violation in the .h/.cpp/.hpp/.inl files under `root`, in path then line order:
    // forbidden folders, files of no folder, and library headers outside platform/.
    std::vector<Violation> Check(const std::filesystem::path& root) const;
    // The declared links that no file under `root` makes, in the order of the layers.
    std::vector<Violation> UnusedLinks(const std::filesystem::path& root) const;

    // True for a header of the standard library or the operating system's C interface; any
    // other <...> header is a library's.
    static bool IsSystemHeader(std::string_view header);

private:
    struct Link {
        std::string folder, used;
        int line = 0;
    };
    std::map<std::string, std::set<std::string>> allowed_;  // closure: each folder with all it may use
    std::vector<Link> declared_;                            // the links as written, in order
};
