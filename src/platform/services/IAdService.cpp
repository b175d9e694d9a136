/*
 * Formats an ad error as one line, code first.
 */
#include "platform/services/IAdService.h"

namespace platform {

std::string AdError::ToString() const { return "code " + std::to_string(code) + ": " + description; }

}  // namespace platform
