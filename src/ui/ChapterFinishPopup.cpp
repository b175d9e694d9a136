#include "ui/ChapterFinishPopup.h"

#include "ads/Ads.h"

namespace Velmora2::UI {

void ChapterFinishPopup::OnEnable() {
    RewardPopup::OnEnable();
    if (platform::Button* button = _doubleRewardButton.get()) {
        Listen(button->onClick.Connect(this, &ChapterFinishPopup::OnDoubleReward));
        button->SetInteractable(true);
    }
}

void ChapterFinishPopup::OnDoubleReward() {
    if (Ads* ads = Ads::Instance()) ads->TryRequestRewarded("rew_x2", this);
}

void ChapterFinishPopup::GetReward() {
    // Only while the reward is still on offer: a late payout after collecting doubles nothing.
    if (!isActiveAndEnabled() || Reward <= 0) return;
    Open(Reward * 2);
    if (platform::Button* button = _doubleRewardButton.get()) button->SetInteractable(false);
}

}  // namespace Velmora2::UI
