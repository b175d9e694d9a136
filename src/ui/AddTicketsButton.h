#pragma once
#include "economy/Wallet.h"
#include "foundation/BaseButton.h"
#include "foundation/Singleton.h"

namespace Velmora2::UI {

// Developer button: adds one ticket, without a fly-in.
class AddTicketsButton : public BaseButton {
public:
    void SetWallet(Wallet* wallet) { _wallet.Set(wallet); }

protected:
    void OnButtonClicked() override;

private:
    Handed<Wallet> _wallet;
};

}  // namespace Velmora2::UI
