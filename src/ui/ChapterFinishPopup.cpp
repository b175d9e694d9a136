/*
 * Offers to double the reward through a rewarded video, whose payout arrives in GetReward. The
 * _doubled flag then makes the close button collect instead of dismiss.
 */
#include "ui/ChapterFinishPopup.h"

#include "ads/Ads.h"
#include "economy/EarnedVideoReward.h"

namespace Velmora2::UI {

void ChapterFinishPopup::OnEnable() {
    RewardPopup::OnEnable();
    _doubled = false;
    if (platform::Button* button = _doubleRewardButton.get()) {
        Listen(button->onClick.Connect(this, &ChapterFinishPopup::OnDoubleReward));
        button->SetInteractable(true);
    }
}

void ChapterFinishPopup::OnDoubleReward() {
    if (Ads* ads = Ads::Instance()) ads->TryRequestRewarded("rew_x2", this);
}

void ChapterFinishPopup::OnCloseButton() {
    if (_doubled) OnAction();
    else Close();
}

void ChapterFinishPopup::GetReward() {
    // Only while the reward is still on offer: a late payout after collecting doubles nothing.
    if (!isActiveAndEnabled() || Reward <= 0) return;
    // A reward of 10 reopens as 20. The flag and the button are set after Open because OnEnable,
    // should it run again, resets both.
    Open(Reward * 2);
    _doubled = true;
    EarnedVideoReward::Hold(_videoOffer, Reward);
    if (platform::Button* button = _doubleRewardButton.get()) button->SetInteractable(false);
}

}  // namespace Velmora2::UI
