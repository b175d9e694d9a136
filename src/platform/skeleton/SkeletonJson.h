#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace platform {

struct SkeletonLoadResult {
    std::shared_ptr<const SkeletonData> data;  // null when the file was refused
    std::vector<std::string> errors;           // each "<file>: <JSON pointer>: <sentence>"
    struct Problem {
        std::string pointer;  // "" for the root
        std::string sentence;
    };
    std::vector<Problem> problems;  // the same, one per error
    explicit operator bool() const { return data != nullptr; }
};

// Reads the skeleton JSON format described in content/README-skeleton.md. Every problem found
// is reported (and logged as an error) with the file and the JSON pointer of the bad value; a
// file with any problem is refused as a whole. Bad data never throws.
class SkeletonJson {
public:
    // `file` names the source in messages and becomes the data's name.
    static SkeletonLoadResult Parse(std::string_view text, const std::string& file);
    static SkeletonLoadResult ReadFile(const std::filesystem::path& path, const std::string& file = {});
    // A skeleton file under the content root ("Skeletons/Velmora.json"), named by that path.
    static SkeletonLoadResult LoadResource(std::string_view resourceName);
    // LoadResource without logging: for a caller that reports the problems itself.
    static SkeletonLoadResult CheckResource(std::string_view resourceName);
    // LoadResource shared: while any skeleton still uses the data of a file, loading it again
    // gives the same data. Null when refused (reported each time). Thread-safe.
    static std::shared_ptr<const SkeletonData> LoadShared(std::string_view resourceName);
};

}  // namespace platform
