#pragma once
#include <string_view>

#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Velmora2::UI {

// A popup that hands crystals to the player: the get-reward button pays Reward into the wallet
// with a fly-in from the reward label and closes; the close button closes without paying.
// Wiring (before the node wakes): Wire(close, get reward, reward label).
class RewardPopup : public platform::Component {
public:
    platform::Event<> Closed;
    int Reward = 0;

    void Wire(platform::Button* closeButton, platform::Button* getRewardButton, platform::Text* rewardValue) {
        _closeButton = closeButton;
        _getRewardButton = getRewardButton;
        _rewardValue = rewardValue;
    }
    virtual void Open(int reward);
    void Close();
    platform::Button* GetRewardButton() const { return _getRewardButton.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

    platform::Ref<platform::Button> _closeButton;
    platform::Ref<platform::Button> _getRewardButton;
    platform::Ref<platform::Text> _rewardValue;
    // The placement base whose watched videos this popup pays; what they earned is held until
    // the popup closes.
    std::string_view _videoOffer;

private:
    std::vector<platform::ScopedConnection> _connections;  // made in OnEnable, dropped in OnDisable
    void OnGetReward();
};

}  // namespace Velmora2::UI
