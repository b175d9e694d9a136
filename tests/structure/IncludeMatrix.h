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
// own folder or one it may use.
class IncludeMatrix {
public:
    struct Violation {
        std::string file;      // relative to the checked root
        int line = 0;          // from 1
        std::string included;  // the path inside the quotes
        std::string folder;    // the including file's folder
        std::string forbidden; // the included folder ("" when the file's own folder is unknown)
        // "<file>:<line>: ..." naming the folder that may not be used.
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

    // Every violation in the .h/.cpp/.hpp/.inl files under `root`, in path then line order.
    std::vector<Violation> Check(const std::filesystem::path& root) const;

private:
    std::map<std::string, std::set<std::string>> allowed_;  // closure: each folder with all it may use
};
