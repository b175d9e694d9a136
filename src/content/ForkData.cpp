#include "content/ForkData.h"

#include "foundation/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

void ForkData::Save() const {
    const std::string key = StoredKeys::ForkValue.For(ConstantKeys::ToString(_key));
    // Kept at error level: the story developers follow fork writes in the error log.
    platform::Log::Info("Set value " + std::to_string(_value) + " to " + key);
    platform::PlayerPrefs::SetInt(key, _value);
}
