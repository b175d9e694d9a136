#pragma once
#include <string>
#include <vector>

#include "platform/services/IDevice.h"

namespace platform {

// The device for tests: applies the same address check, records what would have opened.
class FakeDevice final : public IDevice {
public:
    bool OpenAddress(std::string_view address) override;
    std::string SystemLanguage() override { return language; }

    std::string language;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

}  // namespace platform
