#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Button.h"
#include "platform/core/Routine.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "stage/Fader.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// Hosts routines and records, for each frame, whether the primary pointer went down and
// whether it was over the interface then (what the story's tap check reads).
class Probe : public Component {
public:
    bool pressed = false, overUI = false;
    void Update() override {
        pressed = Input::GetMouseButtonDown(0);
        overUI = pressed && Input::IsPointerOverUI(0);
    }
};

Routine WaitForFade(TweenHandle fade, Engine* engine, uint64_t* resumedIn) {
    co_await fade;
    *resumedIn = engine->currentFrame();
}

class FaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(720, 1280);
        Input::SetPointerRouter(&EventSystem::current());
        probe = MakeNode("Probe")->AddComponent<Probe>();
        fader = Fader::CreateLayer();
        ASSERT_NE(fader, nullptr);
    }
    // A button filling the lower half of the screen, under the fader.
    Button* AddStoryButton() {
        Node* canvas = MakeNode("Story Canvas");
        canvas->AddComponent<Canvas>();
        Node* n = canvas->CreateChild("Next");
        RectLayout& r = n->rect();
        r.anchorMin = {0, 0.5f};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        n->AddComponent<Image>();
        auto* button = n->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        return button;
    }
    // Taps and reports whether the press was over the interface.
    bool Tap(Vec2 at) {
        InputSimulator sim(*engine);
        sim.Tap(at);
        Step();
        const bool over = probe->pressed && probe->overUI;
        EXPECT_TRUE(probe->pressed);
        Step();
        return over;
    }

    Probe* probe = nullptr;
    Fader* fader = nullptr;
    int clicks = 0;
};

TEST_F(FaderTest, EveryLaunchBeginsBlackAndClearsInOneSecond) {
    EXPECT_EQ(fader->Alpha(), 1);
    EXPECT_TRUE(fader->CatchesInput());
    EXPECT_TRUE(fader->node().scene()->isPersistent());
    Step(59);
    EXPECT_GT(fader->Alpha(), 0);
    EXPECT_TRUE(fader->CatchesInput());
    Step();
    EXPECT_EQ(fader->Alpha(), 0);
    EXPECT_FALSE(fader->CatchesInput());
}

TEST_F(FaderTest, FadeHandlesCompleteAfterTheirDurationAndRoutinesWaitForThem) {
    Step(60);
    TweenHandle in = fader->FadeIn(0.35f);
    uint64_t resumedIn = 0;
    probe->StartCoroutine(WaitForFade(in, engine.get(), &resumedIn));
    const uint64_t started = frame();
    EXPECT_TRUE(fader->CatchesInput()) << "black or turning black: presses are caught at once";

    Step(20);
    EXPECT_TRUE(in.IsActive());
    EXPECT_LT(fader->Alpha(), 1);
    Step();
    EXPECT_FALSE(in.IsActive());
    EXPECT_EQ(fader->Alpha(), 1);
    EXPECT_EQ(resumedIn, 0u) << "the routine resumes in the frame after the fade ended";
    Step();
    EXPECT_EQ(resumedIn, started + 22);

    TweenHandle out = fader->FadeOut(1);
    probe->StartCoroutine(WaitForFade(out, engine.get(), &resumedIn));
    Step(59);
    EXPECT_TRUE(out.IsActive());
    EXPECT_TRUE(fader->CatchesInput()) << "still catching until the cover is gone";
    Step();
    EXPECT_FALSE(out.IsActive());
    EXPECT_FALSE(fader->CatchesInput());
    Step();
    EXPECT_EQ(resumedIn, frame());

    // A routine that waits on a fade already over goes on at once.
    resumedIn = 0;
    probe->StartCoroutine(WaitForFade(out, engine.get(), &resumedIn));
    EXPECT_EQ(resumedIn, frame());
}

TEST_F(FaderTest, ANewFadeFinishesTheRunningOneFirst) {
    Step(60);
    // A fade-out started while turning black jumps to black and clears from there.
    TweenHandle in = fader->FadeIn(1);
    Step(30);
    TweenHandle out = fader->FadeOut(1);
    EXPECT_FALSE(in.IsActive());
    EXPECT_EQ(fader->Alpha(), 1);
    Step();
    EXPECT_LT(fader->Alpha(), 1);
    EXPECT_GT(fader->Alpha(), 0.9f);

    // A fade-in started while clearing ends black, and keeps catching presses.
    Step(20);
    in = fader->FadeIn(0.5f);
    EXPECT_FALSE(out.IsActive());
    EXPECT_EQ(fader->Alpha(), 0);
    Step(30);
    EXPECT_EQ(fader->Alpha(), 1);
    EXPECT_TRUE(fader->CatchesInput());
    StepSeconds(5);
    EXPECT_TRUE(fader->CatchesInput()) << "until the next fade-out completes";
}

TEST_F(FaderTest, ABlackScreenCatchesEveryPressAndAClearOneLetsThemThrough) {
    AddStoryButton();
    // While the launch fade runs: over the button and over the bare top half alike.
    EXPECT_TRUE(Tap({360, 1000}));
    EXPECT_TRUE(Tap({360, 200}));
    EXPECT_EQ(clicks, 0);

    StepSeconds(1);
    EXPECT_TRUE(Tap({360, 1000}));  // the button is an interface control itself
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Tap({360, 200})) << "a tap on the bare story reaches the story";

    fader->FadeIn(0.35f);
    Step(30);
    EXPECT_TRUE(Tap({360, 1000}));
    EXPECT_TRUE(Tap({360, 200}));
    EXPECT_EQ(clicks, 1) << "nothing beneath the black screen was pressed";

    fader->FadeOut(0.35f);
    Step(30);
    EXPECT_FALSE(Tap({360, 200}));
}

TEST_F(FaderTest, TheFirstFaderStaysTheOnlyOne) {
    Fader* again = Fader::CreateLayer();
    EXPECT_EQ(again, fader);
    EXPECT_EQ(Fader::Instance(), fader);
    Step();
    EXPECT_EQ(FindObjectsOfType<Fader>().size(), 1u);
}

TEST_F(FaderTest, WithoutAnImageFadesAreReportedAndCompleteAtOnce) {
    Destroy(&fader->node());
    Step();
    auto* bare = MakeNode("Bare")->AddComponent<Fader>();
    EXPECT_TRUE(log->ContainsSubstring("has no Image"));
    uint64_t resumedIn = 0;
    probe->StartCoroutine(WaitForFade(bare->FadeIn(1), engine.get(), &resumedIn));
    EXPECT_EQ(resumedIn, frame());
    EXPECT_FALSE(bare->CatchesInput());
}

}  // namespace
