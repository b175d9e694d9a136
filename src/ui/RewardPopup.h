#pragma once
#include <string_view>

#include "platform/ui/Text.h"
#include "ui/Popup.h"

namespace Velmora2::UI {

// A popup that hands crystals to the player: the get-reward button pays Reward into the wallet
// with a fly-in from the reward label and closes; the close button closes without paying.
// Wiring (before the node wakes): Wire(close, get reward, reward label).
class RewardPopup : public Popup {
public:
    int Reward = 0;

    void Wire(platform::Button* closeButton, platform::Button* getRewardButton, platform::Text* rewardValue) {
        WireButtons(closeButton, getRewardButton);
        _rewardValue = rewardValue;
    }
    virtual void Open(int reward);
    platform::Button* GetRewardButton() const { return ActionButton(); }

protected:
    // Pays the reward.
    void OnAction() override;
    void OnClosing() override;
    bool PaysFromWallet() const override { return true; }

    platform::Ref<platform::Text> _rewardValue;
    // The placement base whose watched videos this popup pays; what they earned is held until
    // the popup closes.
    std::string_view _videoOffer;
};

}  // namespace Velmora2::UI
