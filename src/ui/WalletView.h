#pragma once
#include "platform/core/Component.h"

namespace Velmora2::UI {

// Marks the node that holds a screen's balance counters.
class WalletView : public platform::Component {};

}  // namespace Velmora2::UI
