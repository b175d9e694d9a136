#pragma once
#include <string>

#include "platform/skeleton/BonePose.h"

namespace platform {

// A bone as authored: its parent comes before it in the skeleton's bone list.
struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, -1 for a root
    BonePose setup;
};

}  // namespace platform
