/*
 * Hands addresses to a replaceable opener once IsOpenableAddress accepts them, and reduces SDL's
 * preferred locales to a bare language code.
 */
#include "platform/services/SdlDevice.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

SdlDevice::SdlDevice(Opener opener) : opener_(std::move(opener)) {
    if (!opener_) {
        opener_ = [](const std::string& address) {
            if (SDL_OpenURL(address.c_str()) == 0) return true;
            Log::Error("Could not open " + address + ": " + SDL_GetError());
            return false;
        };
    }
}

bool SdlDevice::OpenAddress(std::string_view address) {
    if (!IsOpenableAddress(address)) {
        LogRefusal(address);
        return false;
    }
    return opener_(std::string(address));
}

std::string SdlDevice::LanguageCode(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') break;
        code += c;
    }
    // The loop stops at the first non-letter, so "en_US" arrives here as "en" and "C.UTF-8" as
    // "c", which is too short; "POSIX" fails on length too.
    if (code.size() < 2 || code.size() > 3 || locale == "C" || locale == "POSIX") return "";
    return code;
}

std::string SdlDevice::SystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "";
    std::string code;
    // SDL ends the list with a null language; an unusable entry leaves code empty, so the next one
    // is tried.
    for (const SDL_Locale* l = locales; l->language && code.empty(); ++l) code = LanguageCode(l->language);
    SDL_free(locales);
    return code;
}

}  // namespace platform
