/*
 * Clicks two buttons that scroll a view and reads the normalized vertical position after each
 * click, where 1 is the top and 0 the bottom. SetUp builds the canvas, view, content and buttons,
 * then adds the mover to an inactive view and wakes it wired. The content is 600 units taller than
 * the view, so one step of 0.25 moves it by 150.
 */
#include <gtest/gtest.h>

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "support/EngineFixture.h"
#include "ui/ScrollRectButtonMoving.h"

using namespace platform;
using Velmora2::UI::ScrollRectButtonMoving;

namespace {

// A 400-high view over content 1000 high, scrolled by two buttons a quarter at a time.
class ScrollRectButtonMovingTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(360, 640);
        Node* canvasNode = MakeNode("Canvas");
        canvasNode->AddComponent<Canvas>()->SetReferenceResolution({720, 1280});
        view = canvasNode->CreateChild("View");
        Place(*view, 400);
        Node* content = view->CreateChild("Content");
        Place(*content, 1000);
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        up = canvasNode->CreateChild("Up")->AddComponent<Button>();
        down = canvasNode->CreateChild("Down")->AddComponent<Button>();
        view->SetActive(false);  // wired before it wakes
        view->AddComponent<ScrollRectButtonMoving>()->Wire(0.25f, up, down);
        view->SetActive(true);
        Step();
    }
    // With both anchors on one corner the size does not depend on the parent: sizeDelta is the
    // size itself, 400 wide and height tall.
    static void Place(Node& n, float height) {
        RectLayout& l = n.rect();
        l.anchorMin = l.anchorMax = {0, 0};
        l.pivot = {0, 0};
        l.sizeDelta = {400, height};
    }
    Node* view = nullptr;
    ScrollRect* scroll = nullptr;
    Button *up = nullptr, *down = nullptr;
};

TEST_F(ScrollRectButtonMovingTest, EachPressMovesOneStepAndStopsAtTheEnds) {
    scroll->SetVerticalNormalizedPosition(1);
    // Starting from 1, the second press at the bottom stays at 0. The last press up then gives
    // 0.25 at once, which shows that the extra press was not stored up as an overshoot.
    const struct { bool pressUp; float expected; } presses[] = {
        {false, 0.75f}, {false, 0.5f}, {true, 0.75f}, {false, 0.5f}, {false, 0.25f}, {false, 0}, {false, 0}, {true, 0.25f}};
    for (const auto& p : presses) {
        (p.pressUp ? up : down)->Click();
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), p.expected, 1e-4);
    }
}

TEST_F(ScrollRectButtonMovingTest, ItsButtonsDoNothingWhileItIsDisabledAndOnceEachAgainAfter) {
    // The middle leaves room both ways, so a wrong move would show up instead of being stopped at
    // an end.
    scroll->SetVerticalNormalizedPosition(0.5f);
    auto* mover = view->GetComponent<ScrollRectButtonMoving>();
    mover->SetEnabled(false);
    up->Click();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4);
    mover->SetEnabled(true);
    // Enabling twice would reveal a button subscribed twice: one click would then move two steps,
    // from 0.5 to 1, not to 0.75.
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    up->Click();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4);
}

}  // namespace
