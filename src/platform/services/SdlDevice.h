#pragma once
#include <functional>
#include <string>

#include "platform/services/IDevice.h"

namespace platform {

// The device on SDL: addresses open with the system browser, the language comes from the
// preferred locales (first one). The opener can be replaced so tests never start a browser.
class SdlDevice final : public IDevice {
public:
    using Opener = std::function<bool(const std::string& address)>;
    explicit SdlDevice(Opener opener = {});

    bool OpenAddress(std::string_view address) override;
    std::string SystemLanguage() override;

    // The language code of a locale name: "ru_RU.UTF-8", "ru-RU", "RU" -> "ru"; "" for
    // nothing usable ("C", "POSIX", empty).
    static std::string LanguageCode(std::string_view locale);

private:
    Opener opener_;
};

}  // namespace platform
