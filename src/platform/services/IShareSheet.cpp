/*
 * Maps each share result to its name, with "Unknown" for a value outside the enumerators.
 */
#include "platform/services/IShareSheet.h"

namespace platform {

const char* ShareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Success: return "Success";
        case ShareResult::Failure: return "Failure";
        case ShareResult::Cancelled: return "Cancelled";
    }
    return "Unknown";
}

}  // namespace platform
