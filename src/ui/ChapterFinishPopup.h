#pragma once
#include "ads/IRewardedCallback.h"
#include "ui/RewardPopup.h"

namespace Velmora2::UI {

// The reward for a finished chapter, which one rewarded video can double.
// Wiring: as RewardPopup, plus SetDoubleRewardButton.
class ChapterFinishPopup : public RewardPopup, public IRewardedCallback {
public:
    ChapterFinishPopup() { _videoOffer = "rew_x2"; }
    void SetDoubleRewardButton(platform::Button* button) { _doubleRewardButton = button; }
    void GetReward() override;
    platform::Button* DoubleRewardButton() const { return _doubleRewardButton.get(); }

protected:
    void OnEnable() override;
    // Once the doubling video was watched the reward is the player's: ✕ collects it.
    void OnCloseButton() override;

private:
    void OnDoubleReward();
    platform::Ref<platform::Button> _doubleRewardButton;
    bool _doubled = false;
};

}  // namespace Velmora2::UI
