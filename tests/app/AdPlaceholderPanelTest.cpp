/*
 * Plays an interstitial on the desktop ad service and follows its placeholder panel through
 * simulated taps. A full-screen game button lies under the ad and counts the presses that get
 * through, which shows whether the panel blocks input while it is up and releases it afterwards.
 * The service runs as engine hooks, so stepping frames is what moves the countdown.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/AdPlaceholderPanel.h"
#include "platform/core/Button.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/services/DesktopAdService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITree.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class AdPlaceholderPanelTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(720, 1280);
        input = std::make_unique<InputSimulator>(*engine);
        DesktopAdConfig config;
        // Two seconds keep the test short and still give two countdown texts, "2" and "1", before
        // the close button appears.
        config.countdownSeconds = 2;
        ads = std::make_unique<DesktopAdService>(config);
        panel = &AdPlaceholderPanel::AttachTo(*ads);
        engine->AddHooks(ads.get());
        ads->Init("7f0e5ab62", {AdUnit::RewardedVideo, AdUnit::Interstitial});

        // The game's screen under the ad: one button over all of it.
        Node* ui = MakeNode("GameCanvas");
        ui->AddComponent<Canvas>();
        Node* cover = ui->CreateChild("Cover");
        // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas, so a
        // tap anywhere hits it unless something lies above.
        cover->rect().anchorMin = {0, 0};
        cover->rect().anchorMax = {1, 1};
        cover->rect().sizeDelta = {0, 0};
        cover->AddComponent<Image>();
        cover->AddComponent<Button>()->onClick.Add([this] { ++gameClicks; });
    }
    void TearDown() override {
        // The engine has to let go of the service before it is destroyed, or the next frame would
        // call into a dead object. The panel goes with the service.
        engine->RemoveHooks(ads.get());
        ads.reset();
        input.reset();
        EngineFixture::TearDown();
    }
    void Tap(Vec2 at) {
        // The frames that follow let the engine process the simulated press before the caller
        // looks at the result.
        input->Tap(at);
        Step(2);
    }

    std::unique_ptr<InputSimulator> input;
    std::unique_ptr<DesktopAdService> ads;
    AdPlaceholderPanel* panel = nullptr;  // owned by the service
    int gameClicks = 0;
};

TEST_F(AdPlaceholderPanelTest, CoversTheGameCountsDownThenClosesOnItsButton) {
    // The counter is atomic because the callback may run on a thread of the service.
    std::atomic<int> closed{0};
    ServiceConnection<> connection(ads->interstitialClosed, [&] { ++closed; });
    const Vec2 middle{360, 640};

    Tap(middle);
    ASSERT_EQ(gameClicks, 1) << "the game's button works before the ad";

    ads->LoadInterstitial();
    ads->ShowInterstitial("a_int_def");
    Step();
    ASSERT_NE(panel->root(), nullptr);
    // A persistent scene keeps the ad on display if the game changes scenes beneath it.
    EXPECT_TRUE(panel->root()->scene()->isPersistent());
    EXPECT_EQ(panel->countdown()->text(), "2");
    EXPECT_FALSE(panel->closeButton()->node().activeInHierarchy());
    auto* title = panel->root()->Find("Panel/Title")->GetComponent<Text>();
    EXPECT_EQ(title->text(), "Advertisement");

    Tap(middle);
    EXPECT_EQ(gameClicks, 1) << "a press on the ad reached the game";
    // Slightly more than one second has passed since the ad opened, so the label has moved on from
    // "2" to "1".
    StepSeconds(1.0);
    EXPECT_EQ(panel->countdown()->text(), "1");

    StepSeconds(1.0);
    Step(2);
    ASSERT_TRUE(panel->closeButton()->node().activeInHierarchy());
    UIState state;
    // The button's place is read from the laid-out tree and its centre is tapped, so the test does
    // not depend on the panel's exact layout.
    ASSERT_TRUE(UITree::StateOf(panel->closeButton()->node(), state));
    Tap({state.rect.x + state.rect.w / 2, state.rect.y + state.rect.h / 2});

    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(panel->root(), nullptr);
    EXPECT_EQ(gameClicks, 1);
    // Flushing delivers pending notifications, so the closed count can be read without a race.
    ads->Flush();
    EXPECT_EQ(closed.load(), 1);

    Tap(middle);
    EXPECT_EQ(gameClicks, 2) << "the game gets its presses back once the ad is gone";
}

}  // namespace
