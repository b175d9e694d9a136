/*
 * Runs one placeholder ad at a time, from request through countdown to close, and tells listeners
 * about it on the service's own thread. The Show methods check their conditions and hand over to
 * Begin, which fills current_; Advance counts it down, and Finish, reached from PressClose or the
 * automatic close, empties it. config_.fill decides whether there is an ad, and Init must succeed
 * before one can be loaded or shown. current_ is the truth about what is showing, and view_ only
 * follows it.
 */
#include "platform/services/DesktopAdService.h"

#include <algorithm>
#include <tuple>

#include "platform/core/Log.h"

namespace platform {

namespace {
constexpr int kNoFillCode = 509;
constexpr int kBusyCode = 510;
constexpr int kNotInitializedCode = 508;
}  // namespace

DesktopAdService::DesktopAdService(DesktopAdConfig config) : config_(std::move(config)) {
    // Zero is the smallest countdown, and Begin treats it as one that ends at once.
    if (config_.countdownSeconds < 0) config_.countdownSeconds = 0;
}

// An ad still showing is only taken off the screen: no reward or close notification is raised for
// it.
DesktopAdService::~DesktopAdService() {
    if (view_ && current_) view_->Close();
}

// The arguments are moved into a tuple inside the posted task, since this call may return before
// the listeners run. `what` is kept as a bare pointer, so pass a string literal. Because of
// decay_t, Args is deduced from the event alone and the values convert to its types.
template <class... Args>
void DesktopAdService::Notify(const char* what, ServiceEvent<Args...>& event, std::decay_t<Args>... args) {
    thread_.Post([this, what, &event, saved = std::make_tuple(std::move(args)...)] {
        std::exception_ptr error = std::apply([&](const auto&... a) { return event.Raise(a...); }, saved);
        if (!error) return;
        const std::string where = std::string("ad service listener (") + what + ")";
        if (config_.listenerErrorSink) {
            config_.listenerErrorSink(error, where);
            return;
        }
        try {
            // An exception_ptr cannot be read directly; rethrowing it here is how the message is
            // reached.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(where + " threw: " + e.what());
        } catch (...) {
            Log::Error(where + " threw");
        }
    });
    if (config_.settleNotifications) thread_.Flush();
}

void DesktopAdService::Init(std::string_view appKey, const std::vector<AdUnit>& units) {
    if (initialized_) {
        Log::Warning("Ad service: already initialised");
        return;
    }
    // initialized_ stays false, so Init can be called again with a key.
    if (appKey.empty()) {
        Log::Error("Ad service: no application key, not initialised");
        return;
    }
    initialized_ = true;
    rewardedUnit_ = std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end();
    interstitialUnit_ = std::find(units.begin(), units.end(), AdUnit::Interstitial) != units.end();
    Log::Info("Ad service: initialised with fill " + config_.fill.ToString());
    if (rewardedUnit_) DecideRewarded();
}

void DesktopAdService::DecideRewarded() {
    const bool available = config_.fill.Next();
    // The first answer must pass even when it is false, which rewardedAvailable_ already holds at
    // the start; availabilityReported_ tells the two cases apart.
    if (availabilityReported_ && available == rewardedAvailable_) return;
    rewardedAvailable_ = available;
    availabilityReported_ = true;
    Notify("availability changed", rewardedVideoAvailabilityChanged, available);
}

void DesktopAdService::LoadInterstitial() {
    if (!initialized_ || !interstitialUnit_) {
        Log::Warning("Ad service: interstitials not initialised");
        return;
    }
    // A loaded ad is kept until shown. Asking the fill again would use up an answer of its
    // sequence and could lose the ad.
    if (interstitialReady_) return;
    interstitialReady_ = config_.fill.Next();
    if (!interstitialReady_) Log::Info("Ad service: no interstitial fill");
}

void DesktopAdService::ShowInterstitial(std::string_view placement) {
    // Only LoadInterstitial sets this flag, after its own checks, so it also covers a service that
    // was not initialised.
    if (!interstitialReady_) {
        Log::Warning("Ad service: no interstitial ready for " + std::string(placement));
        return;
    }
    if (current_) {
        Log::Warning("Ad service: an ad is already showing, " + std::string(placement) + " skipped");
        return;
    }
    // Cleared after the test for a showing ad, so a skipped call keeps the loaded interstitial.
    interstitialReady_ = false;
    Begin(AdUnit::Interstitial, placement);
}

void DesktopAdService::ShowRewardedVideo(std::string_view placement) {
    if (!initialized_ || !rewardedUnit_) {
        Notify("show failed", rewardedVideoShowFailed, AdError{kNotInitializedCode, "rewarded videos not initialised"});
        return;
    }
    if (current_) {
        Notify("show failed", rewardedVideoShowFailed, AdError{kBusyCode, "an ad is already showing"});
        return;
    }
    if (!rewardedAvailable_) {
        Notify("show failed", rewardedVideoShowFailed, AdError{kNoFillCode, "no rewarded video to show"});
        return;
    }
    // The video is used up as it starts. With a fill of "always", listeners hear false here and
    // true again from DecideRewarded after the close.
    rewardedAvailable_ = false;
    Notify("availability changed", rewardedVideoAvailabilityChanged, false);
    Begin(AdUnit::RewardedVideo, placement);
}

bool DesktopAdService::IsRewardedVideoPlacementCapped(std::string_view placement) const {
    const auto& capped = config_.cappedPlacements;
    return std::find(capped.begin(), capped.end(), placement) != capped.end();
}

void DesktopAdService::SetView(std::unique_ptr<IAdPlaceholderView> view) {
    // An ad in progress moves from the old view to the new one with its countdown untouched.
    if (view_ && current_) view_->Close();
    view_ = std::move(view);
    if (view_ && current_) view_->Open(*current_);
}

void DesktopAdService::Begin(AdUnit unit, std::string_view placement) {
    rewardEarned_ = false;
    current_ = AdShowing{unit, std::string(placement), config_.countdownSeconds, false};
    Log::Info(std::string("Ad service: showing ") + (unit == AdUnit::RewardedVideo ? "rewarded video " : "interstitial ") +
              std::string(placement));
    if (view_) view_->Open(*current_);
    // A zero countdown ends at once; the close (or auto-close) waits for the next frame.
    if (config_.countdownSeconds <= 0) Advance(0);
}

void DesktopAdService::Advance(double seconds) {
    if (!current_ || paused_) return;
    AdShowing& ad = *current_;
    // The countdown's end and the automatic close fall in separate calls. From 5 seconds in steps
    // of 2, three calls leave 3, 1 and 0, and the third makes closing available; with autoClose,
    // the fourth finishes the ad.
    if (!ad.closeAvailable) {
        // Negative time counts as zero, so the countdown never grows, and a long frame stops at
        // zero.
        ad.remainingSeconds = std::max(0.0, ad.remainingSeconds - std::max(0.0, seconds));
        if (ad.remainingSeconds <= 0) {
            ad.closeAvailable = true;
            rewardEarned_ = ad.unit == AdUnit::RewardedVideo;
        }
    } else if (config_.autoClose) {
        // Finish empties current_, which `ad` refers to, so nothing below may run after it.
        Finish();
        return;
    }
    if (view_) view_->Refresh(ad);
}

bool DesktopAdService::PressClose() {
    if (!current_ || !current_->closeAvailable) return false;
    Finish();
    return true;
}

void DesktopAdService::Finish() {
    // Needs an ad in current_. It is moved out and cleared before anything is raised, so showing()
    // is already false when listeners are told.
    const AdShowing ad = std::move(*current_);
    current_.reset();
    if (view_) view_->Close();
    if (ad.unit == AdUnit::Interstitial) {
        Notify("interstitial closed", interstitialClosed);
        return;
    }
    // Posted ahead of the availability decision below, so the reward comes first.
    if (rewardEarned_) Notify("rewarded", rewardedVideoRewarded, AdPlacementInfo{ad.placement, "reward", 1});
    rewardEarned_ = false;
    DecideRewarded();
}

void DesktopAdService::PollInput() {
    if (Engine* engine = Engine::CurrentOrNull()) Advance(engine->unscaledDeltaTime());
}

}  // namespace platform
