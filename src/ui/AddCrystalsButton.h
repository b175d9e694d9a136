#pragma once
#include "foundation/BaseButton.h"

namespace Velmora2::UI {

// Developer button: adds 500 crystals, without a fly-in.
class AddCrystalsButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

}  // namespace Velmora2::UI
