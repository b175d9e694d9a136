/*
 * Keeps a label, a button and a refill timer in step with the shared daily allowance. A press asks
 * the allowance for a video, and a reported change of the allowance sets the timer again and
 * redraws.
 */
#include "economy/CrystalsRewarded.h"

#include "ads/Ads.h"
#include "ads/RewardedAds.h"
#include "economy/Timer.h"
#include "platform/core/RuntimeContext.h"

namespace Velmora2::UI {

CrystalsDailyData& CrystalsRewarded::DailyData() {
    return platform::RuntimeContext::State<CrystalsDailyData>();
}

void CrystalsRewarded::OnEnable() {
    _connections.push_back(DailyData().RemainRewardChanged.Connect(this, &CrystalsRewarded::OnRemainRewardChanged));
    if (Timer* timer = _timer.get()) _connections.push_back(timer->Completed.Connect(this, &CrystalsRewarded::OnTimerCompleted));
    if (platform::Button* button = _button.get()) _connections.push_back(button->onClick.Connect(this, &CrystalsRewarded::OnButtonClicked));
    _connections.push_back(Ads::OnRewardedAvailabilityChanged.Connect(this, &CrystalsRewarded::OnRewardedAvailabilityChanged));
    // Runs after the connections are made, so an event raised while the timer is set up already
    // reaches this widget.
    SetupDailyTimer();
    Render();
}

void CrystalsRewarded::OnDisable() {
    _connections.clear();
}

void CrystalsRewarded::SetupDailyTimer() {
    Timer* timer = _timer.get();
    if (!timer) return;
    // With a maximum of 5, a remainder of 3 asks for a running timer and 5 ends it. This repeats
    // on each reported change, so TrySetup must not restart a countdown already under way.
    if (DailyData().RemainReward() < DailyData().MaxAvailableRewards)
        timer->TrySetup(DailyData().RecoveryMinutes, DailyData().MaxAvailableRewards);
    else
        timer->EndTimer();
}

void CrystalsRewarded::Render() {
    if (platform::Text* text = _remainRewardText.get())
        text->SetText(std::to_string(DailyData().RemainReward()) + "/" + std::to_string(DailyData().MaxAvailableRewards));
    if (platform::Button* button = _button.get())
        button->SetInteractable(DailyData().RemainReward() > 0 && RewardedAds::IsAvailable());
}

void CrystalsRewarded::OnButtonClicked() { DailyData().TryRequestReward(this); }

// Adds the full maximum whatever is left and relies on the allowance to cap it: 2 left plus 5
// gives 5, not 7.
void CrystalsRewarded::OnTimerCompleted(int) { DailyData().AddRemaimingReward(DailyData().MaxAvailableRewards); }

void CrystalsRewarded::OnRemainRewardChanged() {
    SetupDailyTimer();
    Render();
}

void CrystalsRewarded::OnRewardedAvailabilityChanged() { Render(); }

void CrystalsRewarded::GetReward() { CrystalsDailyData::RewardedPopupRequested.Raise(DailyData()); }

}  // namespace Velmora2::UI
