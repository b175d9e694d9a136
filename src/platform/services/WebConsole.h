#pragma once
#ifdef __EMSCRIPTEN__
#include <string>

namespace platform {

// The browser's developer console, where the web build shows what a desktop keeps in files only.
class WebConsole {
public:
    // At the verbose level, hidden from a player who has not asked for it.
    static void ShowAnalyticsLine(const std::string& line);
    // At the error level: something went wrong.
    static void ShowCrashReport(const std::string& report);
};

}  // namespace platform

#endif
