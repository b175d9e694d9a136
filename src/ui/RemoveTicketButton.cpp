/*
 * Turns each click into a one-ticket spend, or nothing without a wallet.
 */
#include "ui/RemoveTicketButton.h"

#include "economy/Wallet.h"

namespace Velmora2::UI {

void RemoveTicketButton::OnButtonClicked() {
    if (Wallet* wallet = _wallet.get()) wallet->TrySpendTickets(1);
}

}  // namespace Velmora2::UI
