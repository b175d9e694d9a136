#include "ui/RewardedAdsPopup.h"

#include "economy/EarnedVideoReward.h"

namespace Velmora2::UI {

void RewardedAdsPopup::Open(CrystalsDailyData& rewardedData) {
    _rewardedData = &rewardedData;
    Open(rewardedData.RewardValue);
    // Opened for a video just watched.
    EarnedVideoReward::Hold(_videoOffer, Reward);
}

void RewardedAdsPopup::Open(int reward) {
    RewardPopup::Open(reward);
    if (platform::Button* button = _showMoreAdsButton.get())
        button->SetInteractable(_rewardedData && _rewardedData->IsAvailable());
}

void RewardedAdsPopup::GetReward() {
    if (!isActiveAndEnabled() || !_rewardedData) return;
    Open(Reward + _rewardedData->RewardValue);
    EarnedVideoReward::Hold(_videoOffer, Reward);
}

void RewardedAdsPopup::OnEnable() {
    RewardPopup::OnEnable();
    if (platform::Button* button = _showMoreAdsButton.get())
        Listen(button->onClick.Connect(this, &RewardedAdsPopup::OnShowMoreAdsButtonClicked));
}

void RewardedAdsPopup::OnShowMoreAdsButtonClicked() {
    if (_rewardedData) _rewardedData->TryRequestReward(this);
}

}  // namespace Velmora2::UI
