#include "ui/RewardPopup.h"

#include "economy/EarnedVideoReward.h"
#include "economy/Wallet.h"
#include "platform/core/Node.h"

namespace Velmora2::UI {

void RewardPopup::Open(int reward) {
    Reward = reward;
    if (platform::Text* label = _rewardValue.get()) label->SetText(std::to_string(reward));
    Show();
}

void RewardPopup::OnClosing() {
    // Collected or declined: a video's reward is no longer owed at the next start.
    if (!_videoOffer.empty()) EarnedVideoReward::Forget(_videoOffer);
}

void RewardPopup::OnAction() {
    // Taken before paying: a second press in the same frame finds nothing left to pay.
    const int reward = std::exchange(Reward, 0);
    if (reward > 0)
        if (Wallet* wallet = HandedWallet()) {
            const platform::Vec3 from = _rewardValue ? _rewardValue->node().position() : node().position();
            wallet->AddCrystals(reward, from);
        }
    Close();
}

}  // namespace Velmora2::UI
