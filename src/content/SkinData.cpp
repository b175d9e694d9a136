/*
 * Keeps a skin's changeable price in the preferences store, so the authored item itself stays
 * unchanged when a price is written.
 */
#include "content/SkinData.h"

#include "platform/store/PlayerPrefs.h"

namespace Velmora2::Castomization {

std::string SkinData::PriceSaveKey() const { return _name + "priceSaveKey"; }

int SkinData::Price() const { return platform::PlayerPrefs::GetInt(PriceSaveKey(), _basicPrice); }

void SkinData::Price(int value) const { platform::PlayerPrefs::SetInt(PriceSaveKey(), value); }

}  // namespace Velmora2::Castomization
