#include "economy/EarnedVideoReward.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

using platform::PlayerPrefs;

void EarnedVideoReward::Hold(std::string_view offer, int crystals) {
    if (crystals > 0) PlayerPrefs::SetInt(KeyOf(offer), crystals);
    else Forget(offer);
}

void EarnedVideoReward::Forget(std::string_view offer) {
    const std::string key = KeyOf(offer);
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}

int EarnedVideoReward::Take() {
    int64_t total = 0;
    for (std::string_view offer : Offers) {
        const std::string key = KeyOf(offer);
        if (!PlayerPrefs::HasKey(key)) continue;
        const int stored = PlayerPrefs::GetInt(key, 0);
        PlayerPrefs::DeleteKey(key);
        if (stored <= 0) {
            platform::Log::Warning("Wallet: a held video reward of " + std::to_string(stored) + " crystals is dropped");
            continue;
        }
        platform::Log::Info("Wallet: " + std::to_string(stored) + " crystals a watched video earned (" +
                            std::string(offer) + ") are paid");
        total += stored;
    }
    return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}
