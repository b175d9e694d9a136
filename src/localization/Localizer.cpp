/*
 * Registers one Localizer per runtime context and has it load the tables. Awake does the
 * registering, and Instance only looks the result up.
 */
#include "localization/Localizer.h"

#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/LocalizationTable.h"

namespace {
struct Registered {
    platform::Ref<Localizer> instance;
};
platform::Ref<Localizer>& Registration() { return platform::RuntimeContext::State<Registered>().instance; }
}  // namespace

Localizer* Localizer::Instance() {
    // Null both before the state exists and after the registered instance is gone.
    const auto* state = platform::RuntimeContext::StateIfAny<Registered>();
    return state && state->instance.Exists() ? state->instance.get() : nullptr;
}

void Localizer::Awake() {
    platform::Ref<Localizer>& instance = Registration();
    if (instance.Exists()) {
        // The registered instance waking again must not destroy itself.
        if (instance.get() != this) platform::Destroy(&node());
        return;
    }
    instance = this;
    platform::DontDestroyOnLoad(&node());
    platform::LocalizationTable::LoadTables("Localization");
}
