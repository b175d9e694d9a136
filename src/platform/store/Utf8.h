#pragma once
#include <string>
#include <string_view>

namespace platform {

// The few UTF-8 operations texts need.
class Utf8 {
public:
    static bool Valid(std::string_view text);
    // Upper case of one code point for Basic Latin, Latin-1 Supplement, Latin Extended-A and
    // Cyrillic (with its supplement); anything else comes back unchanged.
    static char32_t ToUpper(char32_t c);
    // The text with its first code point upper-cased; invalid UTF-8 is returned as it is.
    static std::string UpperFirst(std::string_view text);
    // Without leading and trailing white space (ASCII and the Unicode space characters).
    static std::string_view Trim(std::string_view text);
    static void Append(std::string& out, char32_t c);
    // Decodes the code point at `pos`; returns its length in bytes, 0 when invalid.
    static size_t Decode(std::string_view text, size_t pos, char32_t& c);
};

}  // namespace platform
