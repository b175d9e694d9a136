/*
 * Shows the remaining draws and keeps the button and recovery timer in step with them. A click
 * draws from the daily data, whose change event leads back to SetupDailyTimer and Render; a
 * completed timer refills the allowance through the same event. GetReward passes the daily data on
 * with a popup request.
 */
#include "economy/CrystalsRewarded.h"

#include "ads/Ads.h"
#include "ads/RewardedAds.h"
#include "economy/Timer.h"

namespace Velmora2::UI {

void CrystalsRewarded::OnEnable() {
    _connections.push_back(_dailyData.RemainRewardChanged.Connect(this, &CrystalsRewarded::OnRemainRewardChanged));
    if (Timer* timer = _timer.get()) _connections.push_back(timer->Completed.Connect(this, &CrystalsRewarded::OnTimerCompleted));
    if (platform::Button* button = _button.get()) _connections.push_back(button->onClick.Connect(this, &CrystalsRewarded::OnButtonClicked));
    _connections.push_back(Ads::OnRewardedAvailabilityChanged.Connect(this, &CrystalsRewarded::OnRewardedAvailabilityChanged));
    // Runs after the connections are made, so that a change raised from here on is heard.
    SetupDailyTimer();
    Render();
}

void CrystalsRewarded::OnDisable() {
    // OnEnable appends a new set each time; without this the list would grow with every cycle.
    _connections.clear();
}

void CrystalsRewarded::SetupDailyTimer() {
    Timer* timer = _timer.get();
    if (!timer) return;
    // With a maximum of 5, 4 left asks for a recovery timer and 5 left ends it.
    if (_dailyData.RemainReward() < _dailyData.MaxAvailableRewards)
        timer->TrySetup(_dailyData.RecoveryMinutes, _dailyData.MaxAvailableRewards);
    else
        timer->EndTimer();
}

void CrystalsRewarded::Render() {
    if (platform::Text* text = _remainRewardText.get())
        text->SetText(std::to_string(_dailyData.RemainReward()) + "/" + std::to_string(_dailyData.MaxAvailableRewards));
    // Both conditions are needed: draws left without an available advertisement keep the button
    // disabled.
    if (platform::Button* button = _button.get())
        button->SetInteractable(_dailyData.RemainReward() > 0 && RewardedAds::IsAvailable);
}

void CrystalsRewarded::OnButtonClicked() { _dailyData.TryRequestReward(this); }

// Adds the full maximum and relies on the clamp in the daily data: 2 left plus 5 gives 7, stored
// as 5.
void CrystalsRewarded::OnTimerCompleted(int) { _dailyData.AddRemaimingReward(_dailyData.MaxAvailableRewards); }

void CrystalsRewarded::OnRemainRewardChanged() {
    SetupDailyTimer();
    Render();
}

void CrystalsRewarded::OnRewardedAvailabilityChanged() { Render(); }

void CrystalsRewarded::GetReward() { CrystalsDailyData::RewardedPopupRequested.Raise(_dailyData); }

}  // namespace Velmora2::UI
