#pragma once
#include "platform/core/ContextEvent.h"

// What cannot be paid asks for the shop on the tab of the missing currency. The menu layer
// connects Requested to its shop; with nothing connected the request only goes to the log.
class ShopRequests {
public:
    enum class Currency { Crystals, Tickets };

    // `isOverrideMorfedButton`: the shop's back action closes every menu (in play mode).
    struct RequestedTag;
    static inline platform::ContextEvent<RequestedTag, Currency, bool> Requested{};

    static void Open(Currency currency, bool isOverrideMorfedButton);
    // A price of `price` crystals the wallet cannot pay: says how many are missing and opens the
    // shop on its crystals tab in play mode.
    static void OpenForCrystals(int price);
};
