/*
 * Sorts addresses into opened and refused by the shared IDevice check, without starting a browser.
 */
#include "platform/services/FakeDevice.h"

namespace platform {

bool FakeDevice::OpenAddress(std::string_view address) {
    if (!IsOpenableAddress(address)) {
        LogRefusal(address);
        refused.emplace_back(address);
        return false;
    }
    opened.emplace_back(address);
    return true;
}

}  // namespace platform
