#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// JSON readers keep one of two members of the same name and drop the other without a word;
// content files are refused instead. The first member name that appears twice in one object,
// with the JSON pointer of its second appearance, or nothing (also for text that does not
// parse: the reader reports that itself).
struct JsonDuplicate {
    std::string pointer;
    std::string name;
};
std::optional<JsonDuplicate> FindDuplicateMember(std::string_view text);

}  // namespace platform
