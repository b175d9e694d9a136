/*
 * Passes the game's ad requests on to the interstitial and rewarded components of its own node,
 * and holds the application key as state of the current run. Awake finds the two workers, and
 * Start hands the key to the ad service before it initialises them, so a key set after that is
 * stored but does not reach this Init call. Without a worker its requests do nothing, or return
 * false for a rewarded video.
 */
#include "ads/Ads.h"

#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/services/Services.h"

using platform::Services;

namespace {
struct AppKeySetting {
    std::string key{Ads::DefaultAppKey};
};
std::string& Key() { return platform::RuntimeContext::State<AppKeySetting>().key; }
}  // namespace

const std::string& Ads::AppKey() { return Key(); }

bool Ads::IsValidAppKey(std::string_view key) {
    if (key.size() != 9) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool Ads::SetAppKey(std::string_view key) {
    if (!IsValidAppKey(key)) {
        platform::Log::Error("Ads: \"" + std::string(key) +
                             "\" is no application key (nine lowercase hexadecimal characters); keeping " + Key());
        return false;
    }
    Key() = key;
    return true;
}

void Ads::Awake() {
    SimpleSingleton<Ads>::Awake();
    TakeWorkers();
}

void Ads::TakeWorkers() {
    // Only an empty reference is looked up, so a worker already taken is kept.
    if (!_interstitialAds) _interstitialAds = GetComponent<InterstitialAds>();
    if (!_rewardedAds) _rewardedAds = GetComponent<RewardedAds>();
    if (!_interstitialAds || !_rewardedAds)
        platform::Log::Error("Ads on \"" + node().name() + "\" needs InterstitialAds and RewardedAds on its node");
}

void Ads::Start() {
    // An instance that is not the registered one must not start the service a second time.
    if (!IsRegistered()) return;
    Services::ads().Init(Key(), {platform::AdUnit::RewardedVideo, platform::AdUnit::Interstitial});
    if (InterstitialAds* interstitials = _interstitialAds.get()) interstitials->Init();
    if (RewardedAds* rewarded = _rewardedAds.get()) {
        rewarded->Init();
        // Repeats the worker's event as the static one, so listeners need no reference to the
        // component.
        rewarded->RewardedAvailabilityChanged.Add(*this, [] { OnRewardedAvailabilityChanged.Raise(); });
    }
}

void Ads::OnApplicationPause(bool paused) {
    if (IsRegistered()) Services::ads().SetPaused(paused);
}

void Ads::ShowInterstitial(const std::string& placement) {
    if (InterstitialAds* interstitials = _interstitialAds.get())
        interstitials->ShowInterstitial(std::string(PLACEMENT_BASE) + placement);
}

bool Ads::TryRequestRewarded(const std::string& placementBase, IRewardedCallback* rewardedCallback) {
    RewardedAds* rewarded = _rewardedAds.get();
    return rewarded && rewarded->TryRequestRewarded(std::string(PLACEMENT_BASE) + placementBase, rewardedCallback);
}

void Ads::InterstitialTick() {
    // This name already carries the prefix and goes straight to the worker; through
    // ShowInterstitial it would become "a_a_int_5".
    if (InterstitialAds* interstitials = _interstitialAds.get()) interstitials->InterstitialTick("a_int_5");
}

void Ads::CheckWiring(WiringReport& report) const {
    // The node lookup lets the check pass before Awake has filled the references.
    report.Need(*this, _interstitialAds.Exists() || GetComponent<InterstitialAds>(), "InterstitialAds");
    report.Need(*this, _rewardedAds.Exists() || GetComponent<RewardedAds>(), "RewardedAds");
}
