/*
 * Stores the arguments of calls in public vectors and lets a test raise the notifications by hand.
 * Showing an ad raises nothing by itself: the test calls the matching Fire method, which runs the
 * listeners and rethrows the exception that Raise hands back.
 */
#include "platform/services/FakeAdService.h"

#include <algorithm>

namespace platform {

// Each call adds one entry to both vectors, so a repeated Init shows up as a second entry.
void FakeAdService::Init(std::string_view appKey, const std::vector<AdUnit>& units) {
    initKeys.emplace_back(appKey);
    initUnits.push_back(units);
}

void FakeAdService::ShowInterstitial(std::string_view placement) { interstitialsShown.emplace_back(placement); }

void FakeAdService::ShowRewardedVideo(std::string_view placement) { rewardedShown.emplace_back(placement); }

bool FakeAdService::IsRewardedVideoPlacementCapped(std::string_view placement) const {
    return std::find(cappedPlacements.begin(), cappedPlacements.end(), placement) != cappedPlacements.end();
}

// Exceptions of listeners surface in the test, where they belong.
void FakeAdService::FireInterstitialClosed() {
    if (auto error = interstitialClosed.Raise()) std::rethrow_exception(error);
}

void FakeAdService::FireAvailabilityChanged(bool available) {
    // Set before raising, so a listener that asks IsRewardedVideoAvailable() gets the value it was
    // notified of.
    rewardedAvailable = available;
    if (auto error = rewardedVideoAvailabilityChanged.Raise(available)) std::rethrow_exception(error);
}

void FakeAdService::FireRewarded(const std::string& placement) {
    if (auto error = rewardedVideoRewarded.Raise(AdPlacementInfo{placement, "reward", 1})) std::rethrow_exception(error);
}

void FakeAdService::FireShowFailed(const AdError& error) {
    if (auto thrown = rewardedVideoShowFailed.Raise(error)) std::rethrow_exception(thrown);
}

}  // namespace platform
