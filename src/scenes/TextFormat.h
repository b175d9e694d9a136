#pragma once
#include <string>
#include <string_view>

// Localized templates carry "{0}" where a number goes.
class TextFormat {
public:
    TextFormat() = delete;
    // Every "{0}" in `pattern` replaced by `value`.
    static std::string Fill(std::string_view pattern, int value);
};
