/*
 * Checks when the customization tutorial's overlay opens, when it stays closed and how a tap
 * closes it. Most tests raise the reader's NeedCustomizationTutorial event by hand, then look at
 * whether the overlay's node is active and whether the passed key is in the preferences. The
 * overlay is built once per test, while the reader and the viewer come from a helper that can run
 * again, so a test can act out a later scene against the same overlay and preferences.
 */
#include <gtest/gtest.h>

#include "platform/core/Button.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "story/CustomizationTutorialViewer.h"
#include "story/UnitReader.h"
#include "support/EngineFixture.h"

using namespace platform;
constexpr std::string_view kPassedKey = "Tutorial_passed";

namespace {

class CustomizationTutorialViewerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
        overlay = CustomizationTutorialViewer::BuildTutorialCanvas();
        Start();
    }
    // The viewer shares a node with the reader it listens to; on a node without one it logs "has
    // no UnitReader".
    void Start() {
        Node* n = MakeNode("UnitReader");
        reader = n->AddComponent<UnitReader>();
        tutorial = n->AddComponent<CustomizationTutorialViewer>();
        tutorial->SetTutorialCanvas(overlay);
    }
    bool Open() const { return overlay->node().activeSelf(); }

    Canvas* overlay = nullptr;
    UnitReader* reader = nullptr;
    CustomizationTutorialViewer* tutorial = nullptr;
};

TEST_F(CustomizationTutorialViewerTest, OpensAtTheFirstUnitThatAsksAndNeverAgain) {
    EXPECT_FALSE(Open());
    reader->NeedCustomizationTutorial.Raise();
    EXPECT_TRUE(Open());
    // The default of -1 tells a missing key from a stored one, so this shows that opening the
    // overlay wrote the 1, before anything closed it.
    EXPECT_EQ(PlayerPrefs::GetInt(kPassedKey, -1), 1);

    overlay->node().SetActive(false);
    reader->NeedCustomizationTutorial.Raise();
    EXPECT_FALSE(Open());

    // Another chapter scene later: still passed.
    Destroy(&reader->node());
    Step();
    Start();
    reader->NeedCustomizationTutorial.Raise();
    EXPECT_FALSE(Open());
}

TEST_F(CustomizationTutorialViewerTest, APassedKeyOfAnyValueKeepsItClosed) {
    // The telling case is 0: the key's presence counts, not its value.
    for (int value : {0, 1, 7}) {
        SCOPED_TRACE(value);
        PlayerPrefs::SetInt(kPassedKey, value);
        reader->NeedCustomizationTutorial.Raise();
        EXPECT_FALSE(Open());
    }
}

TEST_F(CustomizationTutorialViewerTest, ADisabledViewerIgnoresTheReader) {
    tutorial->SetEnabled(false);
    reader->NeedCustomizationTutorial.Raise();
    EXPECT_FALSE(Open());
    // An ignored request must leave no key, or the raise after enabling would find the tutorial
    // passed.
    EXPECT_FALSE(PlayerPrefs::HasKey(kPassedKey));
    tutorial->SetEnabled(true);
    reader->NeedCustomizationTutorial.Raise();
    EXPECT_TRUE(Open());
}

TEST_F(CustomizationTutorialViewerTest, WithoutAnOverlayItIsReportedAndNotMarkedPassed) {
    tutorial->SetTutorialCanvas(nullptr);
    reader->NeedCustomizationTutorial.Raise();
    EXPECT_FALSE(PlayerPrefs::HasKey(kPassedKey));
    EXPECT_TRUE(log->ContainsSubstring("no tutorial canvas"));

    auto* stray = MakeNode("Stray")->AddComponent<CustomizationTutorialViewer>();
    EXPECT_TRUE(log->ContainsSubstring("has no UnitReader"));
    stray->OnTutorialNeeded();
}

TEST_F(CustomizationTutorialViewerTest, TheOverlayShowsItsPictureCatchesPressesAndATapClosesIt) {
    Screen::SetSize(720, 1280);
    Input::SetPointerRouter(&EventSystem::current());
    EXPECT_FALSE(log->ContainsSubstring("Picture not found")) << "the tutorial picture ships with the game";

    reader->NeedCustomizationTutorial.Raise();
    InputSimulator sim(*engine);
    sim.Tap({100, 100});
    Step();
    EXPECT_TRUE(Input::IsPointerOverUI(0)) << "the story does not take taps meant for the tutorial";
    Step();
    EXPECT_TRUE(Open()) << "it opened on the tap before: a quick second one must not close it unseen";
    // The overlay's button takes no press until this delay has run, so the same tap closes it only
    // now.
    StepSeconds(platform::Button::AppearingPressDelay);
    sim.Tap({100, 100});
    Step(2);
    EXPECT_FALSE(Open());
}

}  // namespace
