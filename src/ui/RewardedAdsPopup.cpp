/*
 * Lets the reward grow video by video: the button requests one with this popup as callback, and
 * GetReward reopens the popup with the larger sum.
 */
#include "ui/RewardedAdsPopup.h"

namespace Velmora2::UI {

void RewardedAdsPopup::Open(CrystalsDailyData& rewardedData) {
    // Stored first, because the other Open reads it to set the button.
    _rewardedData = &rewardedData;
    Open(rewardedData.RewardValue);
}

void RewardedAdsPopup::Open(int reward) {
    RewardPopup::Open(reward);
    if (platform::Button* button = _showMoreAdsButton.get())
        button->SetInteractable(_rewardedData && _rewardedData->IsAvailable());
}

void RewardedAdsPopup::GetReward() {
    if (!isActiveAndEnabled() || !_rewardedData) return;
    // With a RewardValue of 5, the first video makes 5 into 10.
    Open(Reward + _rewardedData->RewardValue);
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
