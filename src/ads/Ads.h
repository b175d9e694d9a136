#pragma once
#include <string>
#include <string_view>

#include "foundation/Wiring.h"
#include "ads/IRewardedCallback.h"
#include "foundation/SimpleSingleton.h"
#include "platform/core/ContextEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class InterstitialAds;
class RewardedAds;

// The front through which the game asks for advertisements: every placement goes to the service
// with "a_" in front. Persistent. The service's application key is a setting of the run
// (the app passes --ad-app-key or $VELMORA_AD_APP_KEY), read when the service starts on the
// first frame; without one it is DefaultAppKey.
// Wiring: InterstitialAds and RewardedAds on the same node.
class Ads : public SimpleSingleton<Ads>, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    static constexpr std::string_view DefaultAppKey = "7f0e5ab62";
    static constexpr std::string_view PLACEMENT_BASE = "a_";
    struct RewardedAvailabilityTag;
    static inline platform::ContextEvent<RewardedAvailabilityTag> OnRewardedAvailabilityChanged{};

    // Nine lowercase hexadecimal characters; anything else is refused (logged) and the key kept.
    static bool IsValidAppKey(std::string_view key);
    static bool SetAppKey(std::string_view key);
    static const std::string& AppKey();

    void ShowInterstitial(const std::string& placement);
    bool TryRequestRewarded(const std::string& placementBase, IRewardedCallback* rewardedCallback);
    void InterstitialTick();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void TakeWorkers();

    platform::Ref<InterstitialAds> _interstitialAds;
    platform::Ref<RewardedAds> _rewardedAds;
};
