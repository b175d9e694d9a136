/*
 * Turns a price the wallet cannot cover into a toast and a request for the shop, which goes out
 * through Requested.
 */
#include "economy/ShopRequests.h"

#include "economy/Wallet.h"
#include "foundation/Toasts.h"
#include "platform/core/Log.h"

void ShopRequests::OpenForCrystals(int price) {
    const Wallet* wallet = Wallet::Instance();
    // With no wallet the whole price counts as missing; 20 crystals against a price of 50 leave
    // 30.
    const int missing = wallet ? price - wallet->Crystals() : price;
    if (missing > 0) Toasts::Show(missing == 1 ? "SCN_TOAST_NEED_CRYSTAL" : "SCN_TOAST_NEED_CRYSTALS", missing);
    Open(Currency::Crystals, true);
}

void ShopRequests::Open(Currency currency, bool isOverrideMorfedButton) {
    if (Requested.empty()) {
        platform::Log::Warning(std::string("No shop to open on the ") +
                               (currency == Currency::Crystals ? "crystals" : "tickets") + " tab");
        return;
    }
    Requested.Raise(currency, isOverrideMorfedButton);
}
