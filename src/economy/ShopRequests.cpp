/*
 * Forwards a request for the shop to whoever listens to Requested, or logs a warning and drops it.
 */
#include "economy/ShopRequests.h"

#include "platform/core/Log.h"

void ShopRequests::Open(Currency currency, bool isOverrideMorfedButton) {
    if (Requested.empty()) {
        platform::Log::Warning(std::string("No shop to open on the ") +
                               (currency == Currency::Crystals ? "crystals" : "tickets") + " tab");
        return;
    }
    Requested.Raise(currency, isOverrideMorfedButton);
}
