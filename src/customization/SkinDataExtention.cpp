/*
 * Derives the category from a skin's name; without a slash, find returns npos and substr keeps the
 * whole name.
 */
#include "customization/SkinDataExtention.h"

namespace Velmora2::Castomization {

std::string SkinDataExtention::GetSkinKey(const SkinData& data) {
    const std::string& name = data.Name();
    return name.substr(0, name.find('/'));
}

}  // namespace Velmora2::Castomization
