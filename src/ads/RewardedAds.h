#pragma once
#include <atomic>
#include <string>

#include "ads/IRewardedCallback.h"
#include "platform/core/Component.h"
#include "platform/core/ContextEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/services/IAdService.h"
#include "platform/services/ServiceEvent.h"

// Rewarded videos of the ad service. The service's reward notification (on its own thread) only
// marks the request that is waiting for it; the frame loop then pays its requester, once, on the
// main thread. A second notification, one after the payment, or one for a requester that has
// been destroyed pays nobody.
class RewardedAds : public platform::Component {
public:
    // Last availability the service reported in this run; false until the first report.
    static bool IsAvailable();
    platform::Event<> RewardedAvailabilityChanged;

    void Init();
    // True when a video is being shown for `placement`; `callback` is then paid once it paid out.
    // A requester that is a scene component is paid only while it lives.
    bool TryRequestRewarded(const std::string& placement, IRewardedCallback* callback);
    void ShowRewarded(const std::string& placement, IRewardedCallback* callback, IRewardedViewUpdate* viewUpdate);
    bool HasRequester() const { return _rewardedCallback != nullptr; }

    // Every placement a video was shown for, for the transcript and tests ("a_rew_x2").
    struct RewardedShownTag;
    static inline platform::ContextEvent<RewardedShownTag, const std::string&> RewardedShown{};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RewardedVideoAvailabilityChangedEvent(bool isAvailable);
    void RewardedVideoAdShowFailedEvent(const std::string& error);
    void Reward();

    IRewardedCallback* _rewardedCallback = nullptr;
    platform::Ref<platform::Object> _callbackOwner;
    bool _callbackIsObject = false;
    IRewardedViewUpdate* _viewUpdate = nullptr;
    // Set by the service thread: a shown video is waiting for its reward / has earned it.
    std::shared_ptr<std::atomic<bool>> _awaitingReward = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> _isRewardedFinished = std::make_shared<std::atomic<bool>>(false);
    platform::ServiceConnection<bool> _availability;
    platform::ServiceConnection<const platform::AdPlacementInfo&> _rewarded;
    platform::ServiceConnection<const platform::AdError&> _failed;
};
