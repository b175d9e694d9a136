/*
 * Sends simulated touches through Input and EventSystem to see which control gets each press, drag
 * and click. The fixture connects the router, then adds a canvas and a probe that notes each
 * frame's press and whether it was over the interface. Tests queue input on the simulator and call
 * Step to have it processed, so an expectation holds only after the right number of frames.
 * Buttons report through a shared map of click counts, other handlers through a list of call
 * names.
 */
#include <map>

#include "platform/render/RenderFixture.h"
#include "platform/core/Button.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectMask.h"

using namespace platform;

namespace {

// Records, each frame, what the story's tap check would see.
class TapProbe : public Component {
public:
    std::vector<std::pair<bool, bool>> frames;  // (pressed this frame, over the interface)
    void Update() override {
        bool down = Input::GetMouseButtonDown(0);
        // The && means the pointer is looked up only in a frame with a press. In other frames the
        // second value is false, whatever lies under the pointer.
        frames.emplace_back(down, down && Input::IsPointerOverUI(Input::GetTouch(0).fingerId));
    }
};

// Answers the router's questions from plain fields, so a test can change them between taps, and
// lists the callbacks in the order they arrive. A canceled release gets its own name, which keeps
// it apart from a normal one when lists are compared.
class Recorder : public PointerHandler {
public:
    bool press = true, drag = false, interactable = true;
    std::vector<std::string> calls;
    bool WantsPress() const override { return press; }
    bool WantsDrag() const override { return drag; }
    bool IsInteractable() const override { return interactable; }
    void OnPointerDown(const PointerEventData&) override { calls.push_back("down"); }
    void OnPointerUp(const PointerEventData& d) override { calls.push_back(d.canceled ? "up-canceled" : "up"); }
    void OnClick(const PointerEventData&) override { calls.push_back("click"); }
    void OnBeginDrag(const PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(const PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { calls.push_back("end"); }
};

class RoutingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Screen::SetSize(720, 1280);
        sim = std::make_unique<InputSimulator>(*engine);
        // Presses reach the canvas through this router, so it is set before any test sends input.
        Input::SetPointerRouter(&EventSystem::current());
        canvas = MakeNode("Canvas")->AddComponent<Canvas>();
        probe = MakeNode("Probe")->AddComponent<TapProbe>();
    }
    void TearDown() override {
        // The simulator was built on a reference to the engine, so it is destroyed before the base
        // fixture tears down.
        sim.reset();
        RenderFixture::TearDown();
    }
    // A coloured button; clicks are counted by name.
    Button* AddButton(Node* parent, const std::string& name, Vec2 center, Vec2 size = {100, 100}) {
        Node* n = AddRect(parent, name, center, size);
        n->AddComponent<Image>()->SetColor({1, 1, 1, 1});
        auto* b = n->AddComponent<Button>();
        // The handler keeps its own copy of the name, since the argument is gone by the time a
        // click comes. It also keeps a pointer to the fixture, which owns the counts.
        b->onClick.Add([this, name] { ++clicks[name]; });
        return b;
    }
    Node* AddGroup(const std::string& name, Vec2 center, Vec2 size) {
        Node* n = AddRect(&canvas->node(), name, center, size);
        n->AddComponent<CanvasGroup>();
        return n;
    }
    void Tap(Vec2 at) {
        sim->Tap(at);
        // One frame for the press and one for the release that brings the click. Tests rely on
        // this count when they look up the press as the last frame but one in the probe's list.
        Step(2);
    }
    int TotalClicks() const {
        int n = 0;
        for (auto& [k, v] : clicks) n += v;
        return n;
    }

    std::unique_ptr<InputSimulator> sim;
    Canvas* canvas = nullptr;
    TapProbe* probe = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(RoutingTest, APressOnAButtonClicksItAndCountsAsInterface) {
    AddButton(&canvas->node(), "Play", {360, 640});
    // From here the tap is followed frame by frame: after the first step the press is recorded but
    // nothing is clicked, and after the second the release has made the click.
    Step();
    sim->Tap({360, 640});
    Step();
    EXPECT_EQ(clicks["Play"], 0) << "the click comes with the release";
    ASSERT_FALSE(probe->frames.empty());
    EXPECT_EQ(probe->frames.back(), std::make_pair(true, true));
    Step();
    EXPECT_EQ(clicks["Play"], 1);

    sim->Tap({360, 800});  // beside it
    Step();
    EXPECT_EQ(probe->frames.back(), std::make_pair(true, false));
    Step();
    EXPECT_EQ(clicks["Play"], 1);
}

// Lays out every overlap once, then taps ten points and compares both the clicked button and the
// probe's answer. The two are separate results: a press can be caught by the interface without
// clicking anything.
TEST_F(RoutingTest, WhatAPressReachesDependsOnWhatIsOnTop) {
    AddButton(&canvas->node(), "Under", {200, 200});
    AddButton(&canvas->node(), "Over", {250, 200});  // later sibling: drawn and hit on top
    AddButton(&canvas->node(), "Disabled", {500, 200})->SetInteractable(false);
    // A blocking group (no picture of its own) over a button.
    AddButton(&canvas->node(), "Blocked", {500, 600});
    AddGroup("Panel", {500, 600}, {400, 200});
    // A group that lets presses through, holding a button of its own, over another button.
    AddButton(&canvas->node(), "Through", {200, 900});
    Node* ghost = AddGroup("Ghost", {200, 900}, {300, 300});
    ghost->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    // Positions are relative to the parent's top left corner. Ghost is 300 x 300 around (200,
    // 900), so its corner is at (50, 750) and this button's centre falls on (200, 900), right over
    // Through.
    AddButton(ghost, "Ghosted", {150, 150});
    // A group that takes no interaction.
    Node* locked = AddGroup("Locked", {550, 900}, {200, 200});
    locked->GetComponent<CanvasGroup>()->SetInteractable(false);
    AddButton(locked, "LockedButton", {100, 100});
    // A mask hides (and protects) what lies outside it.
    Node* mask = AddRect(&canvas->node(), "Mask", {360, 1150}, {200, 100});
    mask->AddComponent<RectMask>();
    // The button is centred at (360, 1200) and spans y 1050..1350, while the mask covers only
    // 1100..1200. A tap at y 1150 is inside both; one at y 1250 is on the button's rectangle but
    // outside the mask.
    AddButton(mask, "Masked", {100, 100}, {100, 300});
    Step();

    struct Case { Vec2 at; const char* clicked; bool overUI; };
    const Case cases[] = {
        {{170, 200}, "Under", true},          // only the lower one is here
        {{230, 200}, "Over", true},           // both: the topmost wins
        {{500, 200}, nullptr, true},          // not interactable: caught, nothing happens
        {{500, 600}, nullptr, true},          // the group stops it reaching the button
        {{650, 650}, nullptr, true},          // the group's bare area still counts
        {{200, 900}, "Through", true},        // passes through the non-blocking group
        {{550, 900}, nullptr, true},          // inside the non-interactable group
        {{360, 1150}, "Masked", true},        // inside the mask
        {{360, 1250}, nullptr, false},        // the button continues outside the mask
        {{40, 40}, nullptr, false},           // nothing there
    };
    for (const Case& c : cases) {
        // Counts start from zero for each point, so the total below speaks for this tap alone.
        clicks.clear();
        Tap(c.at);
        ASSERT_GE(probe->frames.size(), 2u);
        // The last entry belongs to the release frame, so the press is one before it.
        const auto& pressFrame = probe->frames[probe->frames.size() - 2];
        EXPECT_TRUE(pressFrame.first) << c.at.x << "," << c.at.y;
        EXPECT_EQ(pressFrame.second, c.overUI) << c.at.x << "," << c.at.y;
        if (c.clicked) {
            EXPECT_EQ(clicks[c.clicked], 1) << c.clicked;
            // The total also shows that no second button was clicked by the same tap, such as
            // Under when Over is hit.
            EXPECT_EQ(TotalClicks(), 1) << c.clicked;
        } else {
            EXPECT_EQ(TotalClicks(), 0) << c.at.x << "," << c.at.y;
        }
    }
}

// A click needs the release to land on the button that took the press. The path in between does
// not matter, as the second half shows.
TEST_F(RoutingTest, ReleasingOverAnotherButtonClicksNeither) {
    AddButton(&canvas->node(), "A", {200, 200});
    AddButton(&canvas->node(), "B", {500, 200});
    Step();
    sim->Press({200, 200});
    Step();
    sim->Move({500, 200});
    sim->Release({500, 200});
    Step(2);
    EXPECT_EQ(TotalClicks(), 0);
    // Leaving and coming back before the release still clicks.
    sim->Press({200, 200});
    Step();
    sim->Move({500, 200});
    Step();
    // A covers 150..250 on both axes, so this point is inside it again, though not where the press
    // began.
    sim->Move({210, 210});
    sim->Release({210, 210});
    Step(2);
    EXPECT_EQ(clicks["A"], 1);
}

TEST_F(RoutingTest, AClickThatHidesItsButtonStillCountsAsInterfaceThatFrame) {
    Button* b = AddButton(&canvas->node(), "Choice", {360, 640});
    Node* node = &b->node();
    // This runs during the click, after the counting handler that AddButton put on first. By the
    // end of the frame nothing is left under the pointer, so a fresh look would answer false; the
    // answer has to be the one found before the button was hidden.
    b->onClick.Add([node] { node->SetActive(false); });
    Step();
    sim->Press({360, 640});
    Step();
    sim->Release({360, 640});
    Step();
    EXPECT_EQ(clicks["Choice"], 1);
    EXPECT_FALSE(node->activeSelf());
    EXPECT_TRUE(Input::IsPointerOverUI(0)) << "as seen when the release was routed";
    Step();
    EXPECT_FALSE(Input::IsPointerOverUI(0)) << "a later frame looks again";
}

TEST_F(RoutingTest, ADragTakesThePressFromTheButtonUnderIt) {
    Node* list = AddRect(&canvas->node(), "List", {360, 640}, {600, 600});
    list->AddComponent<Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
    auto* scroller = list->AddComponent<Recorder>();
    // The list turns presses down but wants drags. A press on the item therefore goes to the
    // button, while the list behind it can still take over once the pointer has moved far enough.
    scroller->press = false;
    scroller->drag = true;
    AddButton(list, "Item", {300, 300});
    Step();

    sim->Press({360, 640});
    Step();
    sim->Move({360, 644});  // under the threshold: still a press
    sim->Release({360, 644});
    Step(2);
    EXPECT_EQ(clicks["Item"], 1);
    EXPECT_TRUE(scroller->calls.empty());

    sim->Press({360, 640});
    Step();
    // 40 pixels from the press is past the threshold, where the 4 pixels of the first tap were
    // not.
    sim->Move({360, 600});
    Step();
    sim->Move({360, 560});
    sim->Release({360, 560});
    Step(2);
    EXPECT_EQ(clicks["Item"], 1) << "no click after a drag";
    // The first move gives both "begin" and "drag", the second gives one more "drag", and the
    // release gives "end". There is no "down" or "up" because the list never took the press.
    EXPECT_EQ(scroller->calls, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
}

TEST_F(RoutingTest, PointerHandlersGetPressesAndClicksInOrder) {
    Node* n = AddRect(&canvas->node(), "Toggle", {360, 640}, {100, 100});
    n->AddComponent<Image>();
    auto* h = n->AddComponent<Recorder>();
    Step();
    Tap({360, 640});
    EXPECT_EQ(h->calls, (std::vector<std::string>{"down", "up", "click"}));

    h->calls.clear();
    // A handler that is not interactable gets no calls, but it still catches the press: the probe
    // must see the interface there.
    h->interactable = false;
    Tap({360, 640});
    EXPECT_TRUE(h->calls.empty());
    EXPECT_TRUE(probe->frames[probe->frames.size() - 2].second);
}

TEST_F(RoutingTest, AHandlerDestroyedMidPressGetsNothingMore) {
    Node* n = AddRect(&canvas->node(), "Doomed", {360, 640}, {100, 100});
    n->AddComponent<Image>();
    n->AddComponent<Recorder>();
    Button* b = AddButton(&canvas->node(), "Gone", {100, 100});
    Step();
    // Two fingers are held down at once, one on a plain handler and one on a button, so both kinds
    // of target are destroyed while pressed.
    sim->Press({360, 640}, 0);
    sim->Press({100, 100}, 1);
    Step();
    Destroy(n);
    Destroy(&b->node());
    Step();
    // The releases arrive when their targets no longer exist. Routing must not call into them, and
    // no click may be counted.
    sim->Release(0);
    sim->Release(1);
    Step(2);
    EXPECT_EQ(TotalClicks(), 0);
}

class Throwing : public PointerHandler {
public:
    void OnClick(const PointerEventData&) override { throw std::runtime_error("click failed"); }
};

TEST_F(RoutingTest, AThrowingHandlerIsReportedAndRoutingGoesOn) {
    Node* n = AddRect(&canvas->node(), "Bad", {200, 200}, {100, 100});
    n->AddComponent<Image>();
    n->AddComponent<Throwing>();
    AddButton(&canvas->node(), "Good", {500, 200});
    Step();
    // The exception must not escape from the step that routes the click; its message goes to the
    // log. The tap on Good afterwards shows that the failure left no press behind to disturb the
    // next one.
    Tap({200, 200});
    EXPECT_TRUE(log->ContainsSubstring("click failed"));
    Tap({500, 200});
    EXPECT_EQ(clicks["Good"], 1);
}

// A control that comes up under the finger (a choice, a popup) takes only presses begun once it
// has been on screen for its delay, counted again at each showing.
TEST_F(RoutingTest, AButtonWithAPressDelayTakesOnlyPressesBegunOnceItHasBeenShownThatLong) {
    Button* b = AddButton(&canvas->node(), "Popup", {360, 640});
    b->SetPressDelay(0.45f);
    Node* popup = &b->node();
    struct Case {
        const char* what;
        double pressAfter, holdFor;  // seconds since the button was shown
        bool clicks;
    };
    // Only the moment of the press is compared with the 0.45 s delay. In the third case the press
    // comes at 0.3 s and the release at about 0.8 s, so the release is late enough but the press
    // is not, and nothing is clicked.
    const Case cases[] = {
        {"a quick tap", 0.2, 0, false},
        {"a tap once it is in", 0.6, 0, true},
        {"a press begun too early, let go late", 0.3, 0.5, false},
        {"a press held from before it was shown", -0.1, 0.8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        // Hiding the button first makes each case a new showing, so time from the case before does
        // not count towards the delay.
        popup->SetActive(false);
        Step();
        // A negative time puts the press before the showing: for -0.1 the pointer goes down on the
        // hidden button, 0.1 s passes, and only then does the button appear under it.
        if (c.pressAfter < 0) {
            sim->Press({360, 640});
            StepSeconds(-c.pressAfter);
            popup->SetActive(true);
        } else {
            popup->SetActive(true);
            StepSeconds(c.pressAfter);
            sim->Press({360, 640});
        }
        Step();
        StepSeconds(c.holdFor);
        sim->Release({360, 640});
        Step(2);
        EXPECT_EQ(clicks["Popup"], c.clicks ? 1 : 0);
    }
    EXPECT_TRUE(b->Click()) << "a click made in code does not wait";
}

TEST_F(RoutingTest, AButtonShowsItsPressedAndDisabledTints) {
    StartHeadless();
    // The black background matters for the disabled tint, which is half transparent and mixes with
    // what lies behind it.
    AddCamera(5, Color::Black());
    Button* b = AddButton(&canvas->node(), "Tinted", {360, 640});
    Step();
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 255, 255, 255));
    sim->Press({360, 640});
    // The white picture times the pressed tint of 0.78 gives 0.78 * 255 = 198.9, read back as 199.
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 199, 199, 199));
    sim->Release({360, 640});
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 255, 255, 255));
    b->SetInteractable(false);
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 99, 99, 99));  // 0.78 grey at half alpha over black

    // The button is already disabled when this component is added, so its colour must show without
    // any further change of state. White times opaque red leaves pure red.
    auto* tint = b->node().AddComponent<ButtonTint>();
    tint->disabledColor = {1, 0, 0, 1};
    EXPECT_TRUE(PixelIs(Frame(), 360, 640, 255, 0, 0));
}

}  // namespace
