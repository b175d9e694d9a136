#pragma once
#include <string>
#include <vector>

#include "platform/services/IAdService.h"

namespace platform {

// An ad service for tests: records every call, answers from settable state, and raises the
// notifications when the test says so (on the test's thread, at that moment).
class FakeAdService final : public IAdService {
public:
    void Init(std::string_view appKey, const std::vector<AdUnit>& units) override;
    bool initialized() const override { return !initKeys.empty(); }
    void SetPaused(bool paused) override { pausedCalls.push_back(paused); }
    void LoadInterstitial() override { ++interstitialLoads; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo(std::string_view placement) override;
    bool IsRewardedVideoPlacementCapped(std::string_view placement) const override;
    bool showing() const override { return showingAd; }

    void FireInterstitialClosed();
    void FireAvailabilityChanged(bool available);
    void FireRewarded(const std::string& placement);
    void FireShowFailed(const AdError& error);

    // State the answers come from.
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    bool showingAd = false;
    std::vector<std::string> cappedPlacements;

    // What was called, in order.
    std::vector<std::string> initKeys;
    std::vector<std::vector<AdUnit>> initUnits;
    std::vector<bool> pausedCalls;
    int interstitialLoads = 0;
    std::vector<std::string> interstitialsShown;
    std::vector<std::string> rewardedShown;
};

}  // namespace platform
