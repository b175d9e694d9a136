#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/services/DesktopAdService.h"
#include "platform/services/IAdService.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/ICrashReporter.h"
#include "platform/services/IDevice.h"
#include "platform/services/IShareSheet.h"
#include "platform/services/MainThreadDispatcher.h"

namespace platform {

class Engine;

// The device services the game reaches, one current implementation of each per RuntimeContext.
// Until the app sets its own, each is a fake (records calls, never shows an ad, writes nothing),
// which is what tests start from. Set them at start-up or in a test's set-up, not while service threads run.
class Services {
public:
    static IAdService& ads();
    static IAnalyticsService& analytics();
    static ICrashReporter& crashReporter();
    static IShareSheet& shareSheet();
    static IDevice& device();
    // Brings service callbacks to the main thread; runs in the input phase once attached.
    static MainThreadDispatcher& mainThread();

    static void SetAds(std::shared_ptr<IAdService> service);
    static void SetAnalytics(std::shared_ptr<IAnalyticsService> service);
    static void SetCrashReporter(std::shared_ptr<ICrashReporter> reporter);
    static void SetShareSheet(std::shared_ptr<IShareSheet> sheet);
    static void SetDevice(std::shared_ptr<IDevice> device);

    // The desktop implementations; data goes into `dataFolder` (without one, analytics, crash
    // reports and shares are dropped and that is logged). Returns the ad service so the app can
    // give it its placeholder view.
    static std::shared_ptr<DesktopAdService> UseDesktop(std::optional<std::filesystem::path> dataFolder,
                                                        DesktopAdConfig adConfig);
#ifdef __EMSCRIPTEN__
    // The browser's forms: analytics lines and crash reports go to the browser's console as well
    // as into the data folder (copied to the browser's storage), shares to the browser's share
    // sheet or a download, addresses to a new tab; ads as on a desktop.
    static std::shared_ptr<DesktopAdService> UseWeb(std::optional<std::filesystem::path> dataFolder,
                                                    DesktopAdConfig adConfig);
#endif
    // Fresh fakes for everything and an empty dispatcher queue.
    static void UseFakes();

    // Wires the current services into the engine: main-thread callbacks and the ad countdown run
    // each frame (input phase), escaped exceptions go to the crash reporter, and the
    // localization table asks the device for the system language. Calls go to whichever
    // implementation is current at the time, so services may be replaced after attaching.
    static void Attach(Engine& engine);
    static void Detach(Engine& engine);
};

}  // namespace platform
