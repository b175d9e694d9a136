#pragma once
#include <cstdint>
#include <string_view>

#include "foundation/StoredKeys.h"
#include "platform/core/ContextEvent.h"
#include "platform/core/Event.h"

class IRewardedCallback;

namespace Velmora2::UI {

// The daily allowance of rewarded-video crystals: MaxAvailableRewards draws of RewardValue
// crystals, the remainder persisted and kept within 0 .. MaxAvailableRewards.
class CrystalsDailyData {
public:
    static constexpr std::string_view SAVE_KEY = StoredKeys::DailyCrystals.name;
    int32_t MaxAvailableRewards = 5;
    int32_t RecoveryMinutes = 720;
    int32_t RewardValue = 2;
    platform::Event<> RemainRewardChanged;

    // Raised when a watched video should open the rewarded-crystals popup over an allowance; the
    // menu layer connects it to its router.
    struct RewardedPopupRequestedTag;
    static inline platform::ContextEvent<RewardedPopupRequestedTag, CrystalsDailyData&> RewardedPopupRequested{};

    int RemainReward() const;
    bool IsAvailable() const { return RemainReward() > 0; }
    // Draws one reward by starting an advertisement for `callback`; false when none is left or
    // no advertisement can be shown.
    bool TryRequestReward(IRewardedCallback* callback);
    void AddRemaimingReward(int value) { ChangeRemainReward(value); }

private:
    void SetRemainReward(int value);
    void ChangeRemainReward(int value);
};

}  // namespace Velmora2::UI
