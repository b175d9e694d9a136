#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdFill.h"
#include "platform/services/IAdPlaceholderView.h"
#include "platform/services/IAdService.h"
#include "platform/services/ServiceThread.h"

namespace platform {

struct DesktopAdConfig {
    AdFill fill = AdFill::Always();
    float countdownSeconds = 5;
    // Headless: the ad closes itself when its countdown ends; otherwise the player presses close.
    bool autoClose = false;
    // Recording or replaying a run: each notification reaches its listeners before the call that
    // raised it returns, so what a listener sets on the ad thread is seen in the same frame
    // however the threads are scheduled.
    bool settleNotifications = false;
    std::vector<std::string> cappedPlacements;
    // Where an exception thrown by a listener goes (it runs on the ad thread, so this must be
    // thread-safe). Default: logged.
    std::function<void(std::exception_ptr, const std::string& where)> listenerErrorSink;
};

// The ad mediation service on a desktop. Ads come from the fill setting; showing one puts a
// placeholder over the screen with a countdown, then a close button. Its notifications are
// raised from a thread of its own, as on a phone. The countdown runs in the input phase of each
// frame, in the engine's unscaled time, and stops while the application is paused: as the
// current service, Services::Attach drives it; otherwise register it with Engine::AddHooks
// (not both).
//
// Rewarded videos load by themselves: availability is decided at Init and after each video,
// and reported whenever it changes (the first report always comes). Interstitials are loaded on
// request. A rewarded video pays (rewardedVideoRewarded) when it is closed after its countdown.
class DesktopAdService final : public IAdService, public IFrameHooks {
public:
    explicit DesktopAdService(DesktopAdConfig config = {});
    ~DesktopAdService() override;

    void Init(std::string_view appKey, const std::vector<AdUnit>& units) override;
    bool initialized() const override { return initialized_; }
    void SetPaused(bool paused) override { paused_ = paused; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo(std::string_view placement) override;
    bool IsRewardedVideoPlacementCapped(std::string_view placement) const override;
    bool showing() const override { return current_.has_value(); }

    // The placeholder's drawing; without one the ad runs the same, unseen.
    void SetView(std::unique_ptr<IAdPlaceholderView> view);
    const std::optional<AdShowing>& current() const { return current_; }
    // The close button (or a simulated press): closes the ad once its countdown ended.
    bool PressClose();
    // Runs the countdown; the frame hook calls it with each frame's unscaled time.
    void Advance(double seconds);
    // Blocks until every notification raised so far has reached its listeners (tests, quit).
    void Flush() { thread_.Flush(); }

    void PollInput() override;

private:
    void Begin(AdUnit unit, std::string_view placement);
    void Finish();
    void DecideRewarded();
    template <class... Args>
    void Notify(const char* what, ServiceEvent<Args...>& event, std::decay_t<Args>... args);

    DesktopAdConfig config_;
    bool initialized_ = false;
    bool paused_ = false;
    bool rewardedUnit_ = false;
    bool interstitialUnit_ = false;
    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;
    bool availabilityReported_ = false;
    bool rewardEarned_ = false;
    std::optional<AdShowing> current_;
    std::unique_ptr<IAdPlaceholderView> view_;
    ServiceThread thread_{"ad service"};  // last: stops before the members above go
};

}  // namespace platform
