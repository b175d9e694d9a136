/*
 * Checks how toggles answer taps and code, alone and in a group that keeps one of them on. Make
 * builds a toggle with a checkmark and hooks a listener that appends to events, so tests can
 * compare the notifications and their order. Taps go through the simulated pointer at
 * reference-pixel positions, which At halves to screen pixels.
 */
#include "platform/ui/Toggle.h"

#include <string>
#include <vector>

#include "platform/ui/ToggleGroup.h"
#include "WidgetFixture.h"

using namespace platform;

namespace {

class ToggleTest : public WidgetFixture {
protected:
    struct Item {
        Toggle* toggle;
        Image* checkmark;
    };
    Item Make(const std::string& name, float y, ToggleGroup* group, bool on = false) {
        Node* n = Panel(canvasNode, name, {100, y, 200, 80});
        Node* mark = Panel(n, "Checkmark", {10, 10, 60, 60});
        auto* t = n->AddComponent<Toggle>();
        // Set before the listener is attached, so building a toggle that starts on records no
        // event of its own.
        t->SetIsOnWithoutNotify(on);
        t->SetGraphic(mark->GetComponent<Image>());
        t->SetGroup(group);
        t->onValueChanged.Add([this, name](bool v) { events.push_back(name + (v ? " on" : " off")); });
        return {t, mark->GetComponent<Image>()};
    }
    std::vector<std::string> events;
};

TEST_F(ToggleTest, GroupKeepsOneOnAndNotifiesTheOneTurnedOffFirst) {
    auto* group = MakeNode("Group")->AddComponent<ToggleGroup>();
    Item ru = Make("RU", 100, group, true), en = Make("EN", 200, group), es = Make("ES", 300, group);
    EXPECT_TRUE(ru.checkmark->enabled());
    EXPECT_FALSE(en.checkmark->enabled());

    // y 240 falls in EN, which covers 200 to 280; on the screen the tap is at (75, 120).
    Tap(At(150, 240));
    EXPECT_EQ(events, (std::vector<std::string>{"RU off", "EN on"}));
    EXPECT_TRUE(en.toggle->isOn());
    EXPECT_FALSE(ru.toggle->isOn());
    EXPECT_TRUE(en.checkmark->enabled());
    EXPECT_FALSE(ru.checkmark->enabled());

    // The only one on cannot be switched off by a tap.
    events.clear();
    Tap(At(150, 240));
    EXPECT_TRUE(en.toggle->isOn());
    EXPECT_TRUE(events.empty());

    // Code turning one on without notification still keeps the group exclusive, silently.
    es.toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{es.toggle});
    EXPECT_FALSE(en.checkmark->enabled());

    // With switching off allowed, a tap on the only toggle that is on, ignored above for EN, now
    // turns ES off and leaves none on.
    group->SetAllowSwitchOff(true);
    Tap(At(150, 340));
    EXPECT_EQ(events, std::vector<std::string>{"ES off"});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, UngroupedTogglesFlipAndNonInteractableOnesIgnoreTaps) {
    Item a = Make("A", 100, nullptr);
    Tap(At(150, 140));
    Tap(At(150, 140));
    EXPECT_EQ(events, (std::vector<std::string>{"A on", "A off"}));

    a.toggle->SetInteractable(false);
    Tap(At(150, 140));
    EXPECT_FALSE(a.toggle->isOn());
    EXPECT_EQ(events.size(), 2u);

    // Setting the value it already has raises nothing.
    a.toggle->SetIsOn(false);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ToggleTest, DisabledToggleLeavesItsGroup) {
    auto* group = MakeNode("Group")->AddComponent<ToggleGroup>();
    Item a = Make("A", 100, group, true), b = Make("B", 200, group);
    // A keeps its own value while inactive, but the group no longer counts it, so B turns on
    // without switching A.
    a.toggle->node().SetActive(false);
    b.toggle->SetIsOn(true);
    EXPECT_TRUE(a.toggle->isOn()) << "a toggle out of the scene is not switched by its group";
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b.toggle});
}

}  // namespace
