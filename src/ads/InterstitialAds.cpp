/*
 * Keeps an interstitial loaded and shows it on request or after enough ticks. Init loads the first
 * one, and each close notification, marshalled to the main thread while the component is enabled,
 * loads the next. The tick count lives in the preferences.
 */
#include "ads/InterstitialAds.h"

#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/store/PlayerPrefs.h"

using platform::Services;

int InterstitialAds::TickCount() const { return platform::PlayerPrefs::GetInt(TICK_SAVE_KEY, 0); }

void InterstitialAds::SetTickCount(int count) { platform::PlayerPrefs::SetInt(TICK_SAVE_KEY, count); }

void InterstitialAds::Init() { Services::ads().LoadInterstitial(); }

void InterstitialAds::OnEnable() {
    _closed = platform::ServiceConnection<>(
        Services::ads().interstitialClosed,
        Services::mainThread().Marshal<>(*this, [this] { InterstitialAdClosedEvent(); }));
}

void InterstitialAds::OnDisable() { _closed.Disconnect(); }

void InterstitialAds::InterstitialAdClosedEvent() { Services::ads().LoadInterstitial(); }

void InterstitialAds::InterstitialTick(const std::string& placement) {
    const int count = TickCount() + 1;
    SetTickCount(count);
    // With the default of 5, counts 1 to 5 only add up and the sixth tick asks for an ad. The
    // count restarts even when none is ready.
    if (count > _tickToShow) {
        SetTickCount(0);
        ShowInterstitial(placement);
    }
}

void InterstitialAds::ShowInterstitial(const std::string& placement) {
    platform::IAdService& service = Services::ads();
    if (!service.IsInterstitialReady()) {
        platform::Log::Info("Interstitial not available");
        return;
    }
    service.ShowInterstitial(placement);
    InterstitialShown.Raise(placement);
}
