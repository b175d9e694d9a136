/*
 * Carries a rewarded video from request to payment across two threads. TryRequestRewarded stores
 * the requester and raises the waiting flag, the service's reward notification turns that into the
 * finished flag, and the next Update consumes it and calls Reward. Availability and failure
 * reports go through the main thread dispatcher instead. The subscriptions last from OnEnable to
 * OnDisable.
 */
#include "ads/RewardedAds.h"

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/services/Services.h"

using platform::Services;

void RewardedAds::Init() {}

void RewardedAds::OnEnable() {
    platform::IAdService& service = Services::ads();
    _availability = platform::ServiceConnection<bool>(
        service.rewardedVideoAvailabilityChanged,
        Services::mainThread().Marshal<bool>(*this, [this](bool available) {
            RewardedVideoAvailabilityChangedEvent(available);
        }));
    // On the service's thread: only the flags, so the payment stays on the main thread.
    _rewarded = platform::ServiceConnection<const platform::AdPlacementInfo&>(
        service.rewardedVideoRewarded,
        [awaiting = _awaitingReward, finished = _isRewardedFinished](const platform::AdPlacementInfo&) {
            // The exchange tests and clears in one step: the first notification finds true and
            // marks the reward, a repeated one finds false and does nothing. The lambda holds its
            // own shared pointers to the flags, so it never touches the component.
            if (awaiting->exchange(false)) finished->store(true);
        });
    _failed = platform::ServiceConnection<const platform::AdError&>(
        service.rewardedVideoShowFailed,
        Services::mainThread().Marshal<const platform::AdError&>(
            *this, [this](const platform::AdError& error) { RewardedVideoAdShowFailedEvent(error.ToString()); }));
}

void RewardedAds::OnDisable() {
    _availability.Disconnect();
    _rewarded.Disconnect();
    _failed.Disconnect();
}

namespace {
// Kept per run rather than in the component, so the static IsAvailable can answer without an
// instance.
struct RewardedAvailability {
    bool available = false;
};
}  // namespace

bool RewardedAds::IsAvailable() {
    const auto* state = platform::RuntimeContext::StateIfAny<RewardedAvailability>();
    return state && state->available;
}

void RewardedAds::RewardedVideoAvailabilityChangedEvent(bool isAvailable) {
    // Stored before the event is raised, so a listener that calls IsAvailable reads the new value.
    platform::RuntimeContext::State<RewardedAvailability>().available = isAvailable;
    RewardedAvailabilityChanged.Raise();
}

void RewardedAds::RewardedVideoAdShowFailedEvent(const std::string& error) {
    // The requester stays waiting: a service may still report the reward after a failure, and
    // that one pays it, once.
    platform::Log::Warning("Rewarded video failed to show: " + error);
}

bool RewardedAds::TryRequestRewarded(const std::string& placement, IRewardedCallback* callback) {
    platform::IAdService& service = Services::ads();
    if (!service.IsRewardedVideoAvailable()) return false;
    _rewardedCallback = callback;
    auto* owner = dynamic_cast<platform::Object*>(callback);
    // Remembers whether there is a lifetime to watch. Without it, Reward could not tell a
    // requester that was never an Object from one that has been destroyed, since both leave the
    // reference empty.
    _callbackIsObject = owner != nullptr;
    _callbackOwner = owner;
    _isRewardedFinished->store(false);
    // Raised before the show call, because the reward may arrive on the other thread at once and
    // would be ignored if the flag were still false. The finished flag is cleared earlier still,
    // so that clearing cannot wipe out this video's reward.
    _awaitingReward->store(true);
    service.ShowRewardedVideo(placement);
    RewardedShown.Raise(placement);
    return true;
}

void RewardedAds::ShowRewarded(const std::string& placement, IRewardedCallback* callback,
                               IRewardedViewUpdate* viewUpdate) {
    // A capped placement is only logged; the request still goes ahead.
    if (Services::ads().IsRewardedVideoPlacementCapped(placement)) platform::Log::Info(placement + " placement capped");
    _viewUpdate = viewUpdate;
    TryRequestRewarded(placement, callback);
}

void RewardedAds::Update() {
    if (_isRewardedFinished->exchange(false)) Reward();
}

void RewardedAds::Reward() {
    IRewardedCallback* callback = std::exchange(_rewardedCallback, nullptr);
    IRewardedViewUpdate* view = std::exchange(_viewUpdate, nullptr);
    // Must be worked out before the owner reference and its flag are reset below.
    const bool gone = _callbackIsObject && !_callbackOwner.Exists();
    _callbackOwner.Reset();
    _callbackIsObject = false;
    if (!callback) return;
    if (gone) {
        platform::Log::Info("Rewarded video paid out after its requester was gone; nobody is paid");
        return;
    }
    // Cleared first: a requester may ask for the next video from inside its reward.
    callback->GetReward();
    // Runs after the payment, so the view shows the state the reward left.
    if (view) view->ViewUpdate();
}
