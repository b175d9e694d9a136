/*
 * Keeps the remaining draws in PlayerPrefs rather than in the object; a missing key counts as a
 * full allowance. Changes go through ChangeRemainReward, which stores first and then notifies.
 */
#include "economy/CrystalsDailyData.h"

#include <algorithm>

#include "ads/Ads.h"
#include "platform/store/PlayerPrefs.h"

namespace Velmora2::UI {

int CrystalsDailyData::RemainReward() const {
    // A damaged store cannot lift the allowance out of its range.
    return std::clamp(platform::PlayerPrefs::GetInt(SAVE_KEY, MaxAvailableRewards), 0, MaxAvailableRewards);
}

void CrystalsDailyData::SetRemainReward(int value) { platform::PlayerPrefs::SetInt(SAVE_KEY, value); }

void CrystalsDailyData::ChangeRemainReward(int value) {
    // The 64-bit sum cannot overflow before the clamp: 3 left plus 5 gives 8, stored as 5 when the
    // maximum is 5.
    SetRemainReward(static_cast<int>(std::clamp<int64_t>(int64_t(RemainReward()) + value, 0, MaxAvailableRewards)));
    RemainRewardChanged.Raise();
}

bool CrystalsDailyData::TryRequestReward(IRewardedCallback* callback) {
    if (RemainReward() <= 0) return false;
    Ads* ads = Ads::Instance();
    if (!ads || !ads->TryRequestRewarded("rew_crystall", callback)) return false;
    // Deducted only after the request is accepted, so a refused one costs nothing.
    ChangeRemainReward(-1);
    return true;
}

}  // namespace Velmora2::UI
