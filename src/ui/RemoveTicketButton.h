#pragma once
#include "economy/Wallet.h"
#include "foundation/BaseButton.h"
#include "foundation/Singleton.h"

namespace Velmora2::UI {

// Developer button: spends one ticket (a failure only logs and raises the wallet's not-enough event), without a fly-in.
class RemoveTicketButton : public BaseButton {
public:
    void SetWallet(Wallet* wallet) { _wallet.Set(wallet); }

protected:
    void OnButtonClicked() override;

private:
    Handed<Wallet> _wallet;
};

}  // namespace Velmora2::UI
