#pragma once
#include <string>
#include <string_view>

namespace platform {

// What the game asks of the device itself. Main thread.
class IDevice {
public:
    virtual ~IDevice() = default;
    // Opens a web address in the browser. Only http:// and https:// addresses with a host and
    // no spaces or control characters are opened; anything else is refused and logged. Returns
    // whether the address was handed to the browser.
    virtual bool OpenAddress(std::string_view address) = 0;
    // The device's preferred language as a lower-case code ("ru"), "" when unknown.
    virtual std::string SystemLanguage() = 0;

    // The check OpenAddress applies.
    static bool IsOpenableAddress(std::string_view address);
    // Logs the refusal (the address escaped, so it cannot forge log lines).
    static void LogRefusal(std::string_view address);
};

}  // namespace platform
