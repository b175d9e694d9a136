#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ServiceEvent.h"

namespace platform {

enum class AdUnit { RewardedVideo, Interstitial };

// What a rewarded notification says about the placement that paid.
struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
    std::string ToString() const;  // "code 509: no ad to show"
};

// The ad mediation service: rewarded videos and interstitials by placement name.
// Operations are called on the main thread. The notifications below arrive on the service's
// own thread: read ServiceEvent.h for what a listener may do there.
class IAdService {
public:
    virtual ~IAdService() = default;

    // Once, before anything else; afterwards the operations work and notifications arrive.
    virtual void Init(std::string_view appKey, const std::vector<AdUnit>& units) = 0;
    virtual bool initialized() const = 0;
    virtual void SetPaused(bool paused) = 0;

    // An interstitial becomes ready later (or never, without fill).
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    // Shows it when ready; interstitialClosed follows once the player closed it.
    virtual void ShowInterstitial(std::string_view placement) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    // rewardedVideoRewarded follows when the player earned it, otherwise rewardedVideoShowFailed.
    virtual void ShowRewardedVideo(std::string_view placement) = 0;
    virtual bool IsRewardedVideoPlacementCapped(std::string_view placement) const = 0;

    // True whenever an ad covers the screen.
    virtual bool showing() const = 0;

    ServiceEvent<> interstitialClosed;
    ServiceEvent<bool> rewardedVideoAvailabilityChanged;
    ServiceEvent<const AdPlacementInfo&> rewardedVideoRewarded;
    ServiceEvent<const AdError&> rewardedVideoShowFailed;
};

}  // namespace platform
