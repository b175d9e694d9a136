#pragma once
#include <cstdint>
#include <string_view>

namespace Velmora2::UI {

// The daily allowance of rewarded-video crystals. Only its authored values are here so far;
// the persisted remainder, its event and the reward request come with the crystal rewards.
class CrystalsDailyData {
public:
    static constexpr std::string_view SAVE_KEY = "DailyCrystalsKey";
    int32_t MaxAvailableRewards = 5;
    int32_t RecoveryMinutes = 720;
    int32_t RewardValue = 2;
};

}  // namespace Velmora2::UI
