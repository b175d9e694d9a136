/*
 * Starts the analytics service once its dependency check reports it available, and sends the
 * game's events to it. Sending does not look at the outcome of that check: both overloads pass
 * straight to the service.
 */
#include "ads/Analytics.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/services/Services.h"

void Analytics::Start() {
    // The completion may come from a service thread: it only initialises and logs.
    platform::Services::analytics().CheckDependencies([](platform::AnalyticsStatus status) {
        if (status == platform::AnalyticsStatus::Available) {
            platform::Services::analytics().Initialize();
            platform::Log::Info("Firebase settuped completed!");
        } else {
            platform::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                                 platform::AnalyticsStatusName(status));
        }
    });
}

void Analytics::FireEvent(std::string_view eventName) {
    if (eventName.empty()) {
        platform::Log::Warning("Analytics event without a key is not sent");
        return;
    }
    // The key "intro" is sent as "e_intro".
    const std::string name = "e_" + std::string(eventName);
    platform::Services::analytics().LogEvent(name);
    platform::Log::Info("Firebase event " + name + " reported");
}

void Analytics::FireEvent(std::string_view eventName,
                          const std::vector<platform::AnalyticsParameter>& parameters) {
    // No prefix and no check for an empty name here, unlike the overload above.
    platform::Services::analytics().LogEvent(eventName, parameters);
}
