/*
 * Keeps a skin's current price in the preferences store under a key made from its name, so skins
 * of equal name share one price.
 */
#include "content/SkinData.h"

#include "foundation/StoredKeys.h"
#include "platform/store/PlayerPrefs.h"

namespace Velmora2::Castomization {

std::string SkinData::PriceSaveKey() const { return StoredKeys::SkinPrice.For(_name); }

int SkinData::Price() const { return platform::PlayerPrefs::GetInt(PriceSaveKey(), _basicPrice); }

void SkinData::Price(int value) const { platform::PlayerPrefs::SetInt(PriceSaveKey(), value); }

}  // namespace Velmora2::Castomization
