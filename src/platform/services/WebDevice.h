#pragma once
#ifdef __EMSCRIPTEN__
#include <string>

#include "platform/services/IDevice.h"

namespace platform {

// The device in a browser: addresses open in a new tab that cannot reach back into the game's
// page, the language is the browser's first preferred one.
class WebDevice final : public IDevice {
public:
    // False when the address is refused or the browser blocked the new tab.
    bool OpenAddress(std::string_view address) override;
    std::string SystemLanguage() override;
};

}  // namespace platform

#endif
