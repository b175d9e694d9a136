#pragma once
#include <string>

#include "platform/core/Math.h"

namespace platform {

// A slot as authored: the bone it hangs on and what it shows in the setup pose. Slots draw in
// the order of the skeleton's slot list, first at the back.
struct SlotData {
    std::string name;
    int bone = 0;               // index of the bone
    std::string attachment;     // attachment name in the setup pose, empty for none
    Color color = Color::White();
};

}  // namespace platform
