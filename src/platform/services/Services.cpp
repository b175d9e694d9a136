/*
 * Keeps the current implementation of each device service in a Registry held by RuntimeContext,
 * and swaps them singly or as a whole set. Accessors and setters reach the service pointers under
 * the registry's mutex, and a replaced service is released after that mutex is. Attach connects an
 * engine to the registry: the frame hook runs queued callbacks and the ad service's frame work,
 * while the exception reporter and the language provider look up the current service on each call.
 * Detach undoes those links.
 */
#include "platform/services/Services.h"

#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"
#include "platform/services/DesktopAnalyticsService.h"
#include "platform/services/DesktopCrashReporter.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/FakeAdService.h"
#include "platform/services/FakeAnalyticsService.h"
#include "platform/services/FakeCrashReporter.h"
#include "platform/services/FakeDevice.h"
#include "platform/services/FakeShareSheet.h"
#include "platform/services/SdlDevice.h"
#include "platform/store/LocalizationTable.h"
#ifdef __EMSCRIPTEN__
#include "platform/services/WebConsole.h"
#include "platform/services/WebDevice.h"
#include "platform/services/WebShareSheet.h"
#include "platform/store/WebStorage.h"
#endif

namespace platform {

namespace {

// Runs the per-frame work of whichever services are current.
class ServicesFrameHooks final : public IFrameHooks {
public:
    void PollInput() override;
};

// Member order matters: dispatcher is declared before the services and the hooks, so it is
// destroyed after them.
struct Registry {
    std::mutex mutex;
    MainThreadDispatcher dispatcher;
    std::shared_ptr<IAdService> ads = std::make_shared<FakeAdService>();
    std::shared_ptr<IAnalyticsService> analytics = std::make_shared<FakeAnalyticsService>();
    std::shared_ptr<ICrashReporter> crashReporter = std::make_shared<FakeCrashReporter>();
    std::shared_ptr<IShareSheet> shareSheet = std::make_shared<FakeShareSheet>();
    std::shared_ptr<IDevice> device = std::make_shared<FakeDevice>();
    ServicesFrameHooks hooks;

    // The services go first, one by one with a fake standing in, while the dispatcher some of
    // them hold is still there for their threads' last callbacks.
    ~Registry() {
        Replace(ads, std::make_shared<FakeAdService>());
        Replace(analytics, std::make_shared<FakeAnalyticsService>());
        Replace(crashReporter, std::make_shared<FakeCrashReporter>());
        Replace(shareSheet, std::make_shared<FakeShareSheet>());
        Replace(device, std::make_shared<FakeDevice>());
        // Cleared last, since a service being destroyed may still post to it.
        dispatcher.Clear();
    }
    template <class T, class Fake>
    void Replace(std::shared_ptr<T>& member, std::shared_ptr<Fake> fake) {
        // Declared outside the locked block so the previous service is released after the mutex
        // is, letting its threads call back into the registry as they stop.
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex);
            old = std::exchange(member, std::move(fake));
        }
    }
};

Registry& TheRegistry() { return RuntimeContext::State<Registry>(); }

// The lock covers picking the pointer, not the use of the returned reference, which keeps nothing
// alive: look the service up again rather than hold it across a Set.
template <class T>
T& Get(std::shared_ptr<T> Registry::*member) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return *(r.*member);
}

template <class T, class Fake>
void Set(std::shared_ptr<T> Registry::*member, std::shared_ptr<T> value) {
    // Null selects the fake, so a registered pointer is never null and Get can dereference it
    // without a check.
    if (!value) value = std::make_shared<Fake>();
    Registry& r = TheRegistry();
    std::shared_ptr<T> old;
    {
        std::lock_guard lock(r.mutex);
        old = std::exchange(r.*member, std::move(value));
    }
    // `old` goes here, outside the lock: its threads may still report through the registry.
}

void ServicesFrameHooks::PollInput() {
    // Callbacks run before the ad service is looked up, so one that replaces it takes effect in
    // this same frame.
    Services::mainThread().RunPending();
    // An ad service that does not implement IFrameHooks has no frame work and is skipped.
    if (auto* hooks = dynamic_cast<IFrameHooks*>(&Services::ads())) hooks->PollInput();
}

}  // namespace

IAdService& Services::ads() { return Get(&Registry::ads); }
IAnalyticsService& Services::analytics() { return Get(&Registry::analytics); }
ICrashReporter& Services::crashReporter() { return Get(&Registry::crashReporter); }
IShareSheet& Services::shareSheet() { return Get(&Registry::shareSheet); }
IDevice& Services::device() { return Get(&Registry::device); }
MainThreadDispatcher& Services::mainThread() { return TheRegistry().dispatcher; }

void Services::SetAds(std::shared_ptr<IAdService> s) { Set<IAdService, FakeAdService>(&Registry::ads, std::move(s)); }
void Services::SetAnalytics(std::shared_ptr<IAnalyticsService> s) {
    Set<IAnalyticsService, FakeAnalyticsService>(&Registry::analytics, std::move(s));
}
void Services::SetCrashReporter(std::shared_ptr<ICrashReporter> s) {
    Set<ICrashReporter, FakeCrashReporter>(&Registry::crashReporter, std::move(s));
}
void Services::SetShareSheet(std::shared_ptr<IShareSheet> s) {
    Set<IShareSheet, FakeShareSheet>(&Registry::shareSheet, std::move(s));
}
void Services::SetDevice(std::shared_ptr<IDevice> s) { Set<IDevice, FakeDevice>(&Registry::device, std::move(s)); }

std::shared_ptr<DesktopAdService> Services::UseDesktop(std::optional<std::filesystem::path> dataFolder,
                                                       DesktopAdConfig adConfig) {
    // Set before the ads, so an error from an ad listener already finds this reporter.
    SetCrashReporter(std::make_shared<DesktopCrashReporter>(dataFolder));
    // A sink supplied by the caller is kept; the default looks up the reporter when an error
    // occurs, so a later SetCrashReporter applies to it too.
    if (!adConfig.listenerErrorSink)
        adConfig.listenerErrorSink = [](std::exception_ptr error, const std::string& where) {
            Services::crashReporter().RecordException(error, where);
        };
    auto ads = std::make_shared<DesktopAdService>(std::move(adConfig));
    SetAds(ads);
    SetAnalytics(std::make_shared<DesktopAnalyticsService>(dataFolder));
    SetShareSheet(std::make_shared<DesktopShareSheet>(dataFolder, mainThread()));
    SetDevice(std::make_shared<SdlDevice>());
    return ads;
}

#ifdef __EMSCRIPTEN__
std::shared_ptr<DesktopAdService> Services::UseWeb(std::optional<std::filesystem::path> dataFolder,
                                                   DesktopAdConfig adConfig) {
    // A report is copied to lasting storage at once: the tab may be closed right after a fault.
    SetCrashReporter(std::make_shared<DesktopCrashReporter>(dataFolder, [](const std::string& report) {
        WebConsole::ShowCrashReport(report);
        WebStorage::RequestSync();
    }));
    if (!adConfig.listenerErrorSink)
        adConfig.listenerErrorSink = [](std::exception_ptr error, const std::string& where) {
            Services::crashReporter().RecordException(error, where);
        };
    auto ads = std::make_shared<DesktopAdService>(std::move(adConfig));
    SetAds(ads);
    SetAnalytics(std::make_shared<DesktopAnalyticsService>(dataFolder, &WebConsole::ShowAnalyticsLine));
    SetShareSheet(std::make_shared<WebShareSheet>(mainThread()));
    SetDevice(std::make_shared<WebDevice>());
    return ads;
}
#endif

void Services::UseFakes() {
    // Null makes each setter build a fresh fake.
    SetAds(nullptr);
    SetAnalytics(nullptr);
    SetCrashReporter(nullptr);
    SetShareSheet(nullptr);
    SetDevice(nullptr);
    // Done after the swaps, so callbacks posted while the old services shut down are dropped as
    // well.
    mainThread().Clear();
}

void Services::Attach(Engine& engine) {
    // The engine gets a pointer into the registry, so Detach has to run while the same registry is
    // current in order to remove the same hooks.
    engine.AddHooks(&TheRegistry().hooks);
    engine.SetExceptionReporter([](std::exception_ptr error, const std::string& where) {
        Services::crashReporter().RecordException(error, where);
    });
    LocalizationTable::SetSystemLanguageProvider([] { return Services::device().SystemLanguage(); });
}

void Services::Detach(Engine& engine) {
    engine.RemoveHooks(&TheRegistry().hooks);
    engine.SetExceptionReporter(nullptr);
    LocalizationTable::SetSystemLanguageProvider(nullptr);
}

}  // namespace platform
