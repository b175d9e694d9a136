/*
 * Opens checked addresses in a new tab and reads the browser's first language through two script
 * functions, leaving it to SdlDevice::LanguageCode to shorten a name such as "pt-BR" to "pt".
 */
#ifdef __EMSCRIPTEN__
#include "platform/services/WebDevice.h"

#include <emscripten.h>

#include "platform/core/Log.h"
#include "platform/services/SdlDevice.h"

// "noopener" would make window.open answer null even when the tab opened, so the link back is
// cut by hand instead.
EM_JS(int, velmora_open_tab, (const char* address), {
    var opened = window.open(UTF8ToString(address), '_blank');
    if (!opened) return 0;
    try {
        // A failure to clear the link is swallowed, and the tab still counts as opened.
        opened.opener = null;
    } catch (e) {
    }
    return 1;
});
EM_JS(void, velmora_browser_language, (char* out, int size), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    stringToUTF8(String(list[0] || ""), out, size);
});

namespace platform {

bool WebDevice::OpenAddress(std::string_view address) {
    if (!IsOpenableAddress(address)) {
        LogRefusal(address);
        return false;
    }
    if (velmora_open_tab(std::string(address).c_str())) return true;
    Log::Warning("The browser did not open a new tab (a pop-up blocker?)");
    return false;
}

std::string WebDevice::SystemLanguage() {
    char text[64] = {};
    // stringToUTF8 writes at most 64 bytes including the terminator; a cut tail does not matter,
    // as just the leading letters are used.
    velmora_browser_language(text, sizeof text);
    return SdlDevice::LanguageCode(text);
}

}  // namespace platform

#endif
