#pragma once
#include <string>

namespace platform {

class Uuid {
public:
    // A new random (version 4) UUID: 36 lowercase characters, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
    static std::string NewV4();
};

}  // namespace platform
