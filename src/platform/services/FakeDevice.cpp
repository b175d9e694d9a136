/*
 * Files each address under refused or opened, in call order, launching nothing.
 */
#include "platform/services/FakeDevice.h"

#include <string>

#include "platform/core/Log.h"

namespace platform {

bool FakeDevice::OpenAddress(std::string_view address) {
    if (!IsOpenableAddress(address)) {
        LogRefusal(address);
        // Stores a copy, since the viewed text may not outlive this call.
        refused.emplace_back(address);
        return false;
    }
    Log::Info("Device: would open " + std::string(address));
    opened.emplace_back(address);
    return true;
}

}  // namespace platform
