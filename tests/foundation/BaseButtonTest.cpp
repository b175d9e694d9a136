/*
 * Checks that a component derived from BaseButton gets one OnButtonClicked call for each click of
 * the Button on its node, and none while it is switched off. The fixture puts the Button on the
 * node first and a click-counting subclass after it. The tests then switch the component or the
 * node off and on, click, and compare the counter.
 */
#include <gtest/gtest.h>

#include "foundation/BaseButton.h"
#include "platform/core/Button.h"
#include "support/EngineFixture.h"

namespace {

class CountingButton : public Velmora2::UI::BaseButton {
public:
    int clicks = 0;
protected:
    void OnButtonClicked() override { ++clicks; }
};

class BaseButtonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        node = MakeNode("Button");
        button = node->AddComponent<platform::Button>();
        action = node->AddComponent<CountingButton>();
    }
    platform::Node* node = nullptr;
    platform::Button* button = nullptr;
    CountingButton* action = nullptr;
};

TEST_F(BaseButtonTest, ReenablingTwiceStillActsOncePerTap) {
    // Each return to the enabled state is a chance to subscribe again, so a leftover subscription
    // would push the first click's count above 1.
    for (int i = 0; i < 2; ++i) {
        action->SetEnabled(false);
        action->SetEnabled(true);
    }
    node->SetActive(false);
    node->SetActive(true);
    button->Click();
    EXPECT_EQ(action->clicks, 1);
    button->Click();
    EXPECT_EQ(action->clicks, 2);
}

TEST_F(BaseButtonTest, ATapWhileDisabledDoesNothing) {
    action->SetEnabled(false);
    button->Click();
    EXPECT_EQ(action->clicks, 0);
    action->SetEnabled(true);
    button->Click();
    EXPECT_EQ(action->clicks, 1);
}

TEST_F(BaseButtonTest, ANodeWithoutAButtonIsReportedAndHarmless) {
    platform::Node* bare = MakeNode("Bare");
    auto* orphan = bare->AddComponent<CountingButton>();
    EXPECT_TRUE(log->ContainsSubstring("has no Button"));
    orphan->SetEnabled(false);
    orphan->SetEnabled(true);
    Step();
    EXPECT_EQ(orphan->clicks, 0);
}

}  // namespace
