#pragma once
#include <string>

#include "content/SkinData.h"

namespace Velmora2::Castomization {

class SkinDataExtention {
public:
    SkinDataExtention() = delete;
    // The skin's category: its name up to the first '/' ("hair/long" -> "hair"); a name without
    // '/' is its own category.
    static std::string GetSkinKey(const SkinData& data);
};

}  // namespace Velmora2::Castomization
