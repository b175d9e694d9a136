/*
 * Loads the "Localization" tables as soon as the component awakes.
 */
#include "localization/LocalizationInitializer.h"

#include "platform/store/LocalizationTable.h"

void LocalizationInitializer::Awake() {
    platform::LocalizationTable::LoadTables("Localization");
}
