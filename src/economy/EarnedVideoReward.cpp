/*
 * Stores one amount per known offer in PlayerPrefs until it is forgotten or taken. Hold and Forget
 * find their key through KeyOf and do nothing when it is empty; Take walks the same Offers table,
 * empties it and returns the sum.
 */
#include "economy/EarnedVideoReward.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

using platform::PlayerPrefs;

std::string EarnedVideoReward::KeyOf(std::string_view offer) {
    for (const Offer& known : Offers)
        if (known.name == offer) return known.key->For();
    // Held under a key Take never reads, the crystals would be lost on the next start.
    platform::Log::Error("Wallet: no stored key for the video offer \"" + std::string(offer) + "\"");
    return {};
}

void EarnedVideoReward::Hold(std::string_view offer, int crystals) {
    if (crystals <= 0) return Forget(offer);
    // The amount replaces the earlier one: holding 10 and then 20 leaves 20, not 30.
    if (const std::string key = KeyOf(offer); !key.empty()) PlayerPrefs::SetInt(key, crystals);
}

void EarnedVideoReward::Forget(std::string_view offer) {
    const std::string key = KeyOf(offer);
    if (!key.empty() && PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}

int EarnedVideoReward::Take() {
    int64_t total = 0;
    for (const Offer& offer : Offers) {
        const std::string key = offer.key->For();
        if (!PlayerPrefs::HasKey(key)) continue;
        const int stored = PlayerPrefs::GetInt(key, 0);
        // Deleted before the value is checked, so a bad amount is dropped too and no amount is
        // paid twice. The caller must credit the returned sum.
        PlayerPrefs::DeleteKey(key);
        if (stored <= 0) {
            platform::Log::Warning("Wallet: a held video reward of " + std::to_string(stored) + " crystals is dropped");
            continue;
        }
        platform::Log::Info("Wallet: " + std::to_string(stored) + " crystals a watched video earned (" +
                            std::string(offer.name) + ") are paid");
        total += stored;
    }
    // The 64-bit sum cannot overflow: two amounts of 2000000000 make 4000000000, returned as
    // 2147483647.
    return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}
