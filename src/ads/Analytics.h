#pragma once
#include <string_view>
#include <vector>

#include "foundation/SimpleSingleton.h"
#include "platform/services/IAnalyticsService.h"

// Reports story events to the analytics service (Services::analytics()). Persistent: one for
// the whole run. On its first frame it starts the service's dependency check; events sent
// before the check completes go to the service all the same.
//
// Wiring (scene builder): add it to a node of the first scene; nothing else to set.
class Analytics : public SimpleSingleton<Analytics> {
public:
    // Class-level: sends "e_" + eventName without parameters. A story key is the event's
    // whole identity, so an empty one is not sent.
    static void FireEvent(std::string_view eventName);
    // Sends eventName as it stands, with parameters.
    void FireEvent(std::string_view eventName, const std::vector<platform::AnalyticsParameter>& parameters);

protected:
    void Start() override;
};
