/*
 * Writes analytics lines and crash reports to the browser console through two script functions,
 * which copy the text during the call; an embedded null character would cut it short.
 */
#ifdef __EMSCRIPTEN__
#include "platform/services/WebConsole.h"

#include <emscripten.h>

EM_JS(void, velmora_console_analytics, (const char* line), {
    console.debug('velmora analytics: ' + UTF8ToString(line));
});
EM_JS(void, velmora_console_crash, (const char* report), {
    console.error('velmora crash report\n' + UTF8ToString(report));
});

namespace platform {

void WebConsole::ShowAnalyticsLine(const std::string& line) { velmora_console_analytics(line.c_str()); }
void WebConsole::ShowCrashReport(const std::string& report) { velmora_console_crash(report.c_str()); }

}  // namespace platform

#endif
