#pragma once
#include <string>
#include <string_view>

#include "foundation/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/ContextEvent.h"
#include "platform/services/ServiceEvent.h"

// Interstitials of the ad service: shown when one is ready, the next one loaded after each
// close, and a persisted tick counter that asks for one every `_tickToShow` + 1 ticks.
class InterstitialAds : public platform::Component {
public:
    static constexpr std::string_view TICK_SAVE_KEY = StoredKeys::InterstitialTicks.name;

    void Init();
    void InterstitialTick(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    int TickCount() const;
    void SetTickToShow(int ticks) { _tickToShow = ticks; }

    // Every placement shown, for the transcript and tests ("a_int_def").
    struct InterstitialShownTag;
    static inline platform::ContextEvent<InterstitialShownTag, const std::string&> InterstitialShown{};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetTickCount(int count);
    void InterstitialAdClosedEvent();

    int _tickToShow = 5;
    platform::ServiceConnection<> _closed;
};
