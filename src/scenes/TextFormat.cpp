/*
 * Puts a number into a template in one left-to-right pass: "{0} of {0}" with 3 gives "3 of 3".
 */
#include "scenes/TextFormat.h"

std::string TextFormat::Fill(std::string_view pattern, int value) {
    const std::string number = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += number;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}
