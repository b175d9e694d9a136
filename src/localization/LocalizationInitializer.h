#pragma once
#include "platform/core/Component.h"

// Loads the localization tables on creation; harmless when they are already loaded.
class LocalizationInitializer : public platform::Component {
protected:
    void Awake() override;
};
