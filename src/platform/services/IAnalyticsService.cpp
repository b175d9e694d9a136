/*
 * Maps each analytics status to a fixed name.
 */
#include "platform/services/IAnalyticsService.h"

namespace platform {

const char* AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available: return "Available";
        case AnalyticsStatus::NoDataFolder: return "NoDataFolder";
        case AnalyticsStatus::NotWritable: return "NotWritable";
        case AnalyticsStatus::Disabled: return "Disabled";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to the type.
    return "Unknown";
}

}  // namespace platform
