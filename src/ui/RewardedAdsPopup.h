#pragma once
#include "ads/IRewardedCallback.h"
#include "economy/CrystalsDailyData.h"
#include "ui/RewardPopup.h"

namespace Velmora2::UI {

// The crystals earned from the daily rewarded videos; each further video adds RewardValue.
// Wiring: as RewardPopup, plus SetShowMoreAdsButton.
class RewardedAdsPopup : public RewardPopup, public IRewardedCallback {
public:
    void SetShowMoreAdsButton(platform::Button* button) { _showMoreAdsButton = button; }
    void Open(CrystalsDailyData& rewardedData);
    void Open(int reward) override;
    void GetReward() override;

protected:
    void OnEnable() override;

private:
    void OnShowMoreAdsButtonClicked();
    platform::Ref<platform::Button> _showMoreAdsButton;
    CrystalsDailyData* _rewardedData = nullptr;  // the run-long allowance
};

}  // namespace Velmora2::UI
