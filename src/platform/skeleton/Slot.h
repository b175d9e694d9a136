#pragma once
#include <string>

#include "platform/core/Math.h"

namespace platform {

// A slot of a skeleton instance: the name of the attachment it shows now (empty for none),
// looked up through the skeleton's skin, and its tint.
struct Slot {
    int index = 0;
    int bone = 0;
    std::string attachment;
    Color color = Color::White();
};

}  // namespace platform
