#pragma once
#include <vector>

#include "platform/core/Event.h"
#include "ads/IRewardedCallback.h"
#include "economy/CrystalsDailyData.h"
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

class Timer;

namespace Velmora2::UI {

// The daily rewarded-crystals widget: "remaining/maximum" and a button that asks for a video;
// a watched video opens the rewarded-crystals popup. The allowance refills completely on its
// timer, RecoveryMinutes after the first draw from a full allowance.
// Wiring (before the node wakes): Wire(timer keyed RewardedTimer, button, label). The timer's
// component must come after this one on the node, so a refill it completes on waking is heard.
class CrystalsRewarded : public platform::Component, public IRewardedCallback {
public:
    void Wire(Timer* timer, platform::Button* button, platform::Text* remainRewardText) {
        _timer = timer;
        _button = button;
        _remainRewardText = remainRewardText;
    }
    void GetReward() override;
    // The allowance of this run, shared by every widget.
    static CrystalsDailyData& DailyData();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<platform::ScopedConnection> _connections;  // made in OnEnable, dropped in OnDisable
    void OnButtonClicked();
    void OnTimerCompleted(int times);
    void OnRemainRewardChanged();
    void OnRewardedAvailabilityChanged();
    void SetupDailyTimer();
    void Render();

    platform::Ref<Timer> _timer;
    platform::Ref<platform::Button> _button;
    platform::Ref<platform::Text> _remainRewardText;
};

}  // namespace Velmora2::UI
