#include "ui/AddCrystalsButton.h"

#include "economy/Wallet.h"

namespace Velmora2::UI {

void AddCrystalsButton::OnButtonClicked() {
    if (Wallet* wallet = Wallet::Instance()) wallet->AddCrystals(500);
}

}  // namespace Velmora2::UI
