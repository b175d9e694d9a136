/*
 * Credits 500 crystals per click; without a wallet, nothing happens.
 */
#include "ui/AddCrystalsButton.h"

#include "economy/Wallet.h"

namespace Velmora2::UI {

void AddCrystalsButton::OnButtonClicked() {
    if (Wallet* wallet = _wallet.get()) wallet->AddCrystals(500);
}

}  // namespace Velmora2::UI
