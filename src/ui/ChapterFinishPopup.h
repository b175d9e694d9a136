#pragma once
#include "ads/IRewardedCallback.h"
#include "ui/RewardPopup.h"

namespace Velmora2::UI {

// The reward for a finished chapter, which one rewarded video can double.
// Wiring: as RewardPopup, plus SetDoubleRewardButton.
class ChapterFinishPopup : public RewardPopup, public IRewardedCallback {
public:
    void SetDoubleRewardButton(platform::Button* button) { _doubleRewardButton = button; }
    void GetReward() override;
    platform::Button* DoubleRewardButton() const { return _doubleRewardButton.get(); }

protected:
    void OnEnable() override;

private:
    void OnDoubleReward();
    platform::Ref<platform::Button> _doubleRewardButton;
};

}  // namespace Velmora2::UI
