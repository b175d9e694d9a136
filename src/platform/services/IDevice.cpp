/*
 * Decides whether a web address may be opened and writes refused ones to the log in escaped form.
 * The check is purely textual: scheme, then characters, then host, with no name lookup.
 */
#include "platform/services/IDevice.h"

#include <cstdio>

#include "platform/core/Log.h"

namespace platform {

namespace {
constexpr size_t kMaxAddressLength = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool IDevice::IsOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddressLength) return false;
    size_t hostStart;
    if (StartsWithNoCase(address, "https://")) hostStart = 8;
    else if (StartsWithNoCase(address, "http://")) hostStart = 7;
    else return false;
    // Read as unsigned, so bytes above 0x7f do not turn negative and pass for control characters.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f || c == '\\' || c == '"' || c == '<' || c == '>' || c == '`') return false;
    const std::string_view rest = address.substr(hostStart);
    // With none of these characters found, hostEnd is npos and the whole rest is the authority.
    const size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    // user@host hides the real host from the player; refuse it.
    if (authority.find('@') != std::string_view::npos) return false;
    const std::string_view host = authority.substr(0, authority.find(':'));
    return !host.empty() && host.find_first_not_of('.') != std::string_view::npos;
}

void IDevice::LogRefusal(std::string_view address) {
    std::string shown;
    // Only the first 200 bytes are logged, which bounds the line. A newline comes out as \x0a.
    for (unsigned char c : address.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (address.size() > 200) shown += "...";
    Log::Error("Refused to open address \"" + shown + "\": only http and https addresses are opened");
}

}  // namespace platform
