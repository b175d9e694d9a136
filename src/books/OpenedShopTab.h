#pragma once
#include <cstdint>

namespace Velmora2::UI {

// The shop tab an opening asks for; each opening names its tab.
enum class OpenedShopTab : int32_t {
    Crystals = 0,
    Tickets = 1,
};

}  // namespace Velmora2::UI
