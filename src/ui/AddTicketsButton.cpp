/*
 * Credits one ticket per click; without a wallet, nothing happens.
 */
#include "ui/AddTicketsButton.h"

#include "economy/Wallet.h"

namespace Velmora2::UI {

void AddTicketsButton::OnButtonClicked() {
    if (Wallet* wallet = _wallet.get()) wallet->AddTickets(1);
}

}  // namespace Velmora2::UI
