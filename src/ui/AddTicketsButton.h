#pragma once
#include "foundation/BaseButton.h"

namespace Velmora2::UI {

// Developer button: adds one ticket, without a fly-in.
class AddTicketsButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

}  // namespace Velmora2::UI
