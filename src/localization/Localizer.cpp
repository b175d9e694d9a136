/*
 * Registers the first copy and keeps its node across scene loads before loading the tables; a
 * later copy returns without loading.
 */
#include "localization/Localizer.h"

#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"

void Localizer::Awake() {
    if (instance.Exists()) {
        if (instance.get() != this) platform::Destroy(&node());
        return;
    }
    instance = this;
    platform::DontDestroyOnLoad(&node());
    platform::LocalizationTable::LoadTables("Localization");
}
