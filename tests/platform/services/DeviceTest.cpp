/*
 * Tests what the game asks of the device and how the service registry works inside an engine.
 * SdlDevice is used without an engine, with a callback in place of the browser, to see which
 * addresses get through and how locale names become language codes. ServicesTest attaches Services
 * to the fixture's engine, replaces services afterwards and steps frames, so that the ad countdown
 * and posted callbacks run.
 */
#include <gtest/gtest.h>

#include "platform/services/FakeCrashReporter.h"
#include "platform/services/FakeDevice.h"
#include "platform/services/SdlDevice.h"
#include "platform/services/Services.h"
#include "platform/store/LocalizationTable.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

TEST(DeviceTest, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    struct Case {
        std::string address;
        bool opened;
    };
    // The first four are opened, the other twelve refused: no scheme, another scheme, an empty
    // host, a user part before the host, white space or a line break, or too great a length (the
    // last one has 3020 characters).
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://example.com:8443/x", true},
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n[Error] forged line", false},
        {" https://example.com", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    LogCapture log;
    std::vector<std::string> browser;
    SdlDevice device([&](const std::string& address) {
        browser.push_back(address);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(device.OpenAddress(c.address), c.opened) << c.address;
        if (c.opened) expected.push_back(c.address);
    }
    EXPECT_EQ(browser, expected);
    // 16 cases less 4 opened gives 12 errors, which also means that an accepted address logs none.
    EXPECT_EQ(log.Count(LogLevel::Error), std::size(cases) - expected.size()) << "every refusal is logged";
    // A refused address cannot write a line of its own into the log.
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.text.find('\n'), std::string::npos) << entry.text;
}

TEST(DeviceTest, LanguageCodeOfALocaleName) {
    // The code comes out in lower case, without region, encoding or modifier. Names with no
    // language in them, and a single letter, give an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"ru-RU", "ru"}, {"RU", "ru"}, {"es", "es"}, {"en_US@euro", "en"},
        {"C", ""},             {"POSIX", ""},  {"", ""},     {"x", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(SdlDevice::LanguageCode(locale), code) << locale;
}

class ServicesTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        // Attach and Detach both take the engine, so they run inside the base fixture's SetUp and
        // TearDown.
        Services::Attach(*engine);
    }
    void TearDown() override {
        Services::Detach(*engine);
        EngineFixture::TearDown();
    }
};

TEST_F(ServicesTest, AttachWiresLanguageCallbacksExceptionsAndTheAdCountdown) {
    auto device = std::make_shared<FakeDevice>();
    device->language = "ru";
    Services::SetDevice(device);
    EXPECT_EQ(LocalizationTable::SystemLanguage(), "ru");

    // Services replaced after attaching are the ones called.
    DesktopAdConfig config;
    config.autoClose = true;
    config.countdownSeconds = 0.5f;
    auto ads = std::make_shared<DesktopAdService>(config);
    Services::SetAds(ads);
    auto reporter = std::make_shared<FakeCrashReporter>();
    Services::SetCrashReporter(reporter);

    ads->Init("7f0e5ab62", {AdUnit::Interstitial});
    ads->LoadInterstitial();
    // Called through Services and not through the local pointer, so the later checks also show
    // that the replaced ad service is the one in use.
    Services::ads().ShowInterstitial("a_int_def");
    int ran = 0;
    Services::mainThread().Post([&] { ++ran; });
    // Posted after the counting callback. Its exception must not escape from the steps below but
    // arrive in the reporter set after Attach.
    Services::mainThread().Post([] { throw std::runtime_error("callback fault"); });
    // Covers the 0.5 second countdown, and the two further steps run more frames after it.
    StepSeconds(0.5);
    Step(2);

    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ads->showing()) << "the countdown runs in the engine frame";
    const auto reports = reporter->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description, "std::runtime_error: callback fault");
    EXPECT_EQ(reports[0].where, "main-thread callback");
}

}  // namespace
