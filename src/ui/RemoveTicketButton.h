#pragma once
#include "foundation/BaseButton.h"

namespace Velmora2::UI {

// Developer button: spends one ticket (a failure only logs and raises the wallet's not-enough event), without a fly-in.
class RemoveTicketButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

}  // namespace Velmora2::UI
