#pragma once
#include <string>

#include "platform/services/IAdService.h"

namespace platform {

// The ad on screen, as the desktop ad service runs it.
struct AdShowing {
    AdUnit unit = AdUnit::Interstitial;
    std::string placement;
    double remainingSeconds = 0;  // of the countdown; 0 once it ended
    bool closeAvailable = false;  // the countdown ended: the close button shows
};

// Draws the desktop ad: a full-screen panel over everything while an ad shows. Main thread.
class IAdPlaceholderView {
public:
    virtual ~IAdPlaceholderView() = default;
    virtual void Open(const AdShowing& ad) = 0;
    // Every frame while it shows.
    virtual void Refresh(const AdShowing& ad) = 0;
    virtual void Close() = 0;
};

}  // namespace platform
