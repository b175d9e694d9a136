/*
 * Tests a dropdown in two ways: by taps on a widget canvas, and by the pixels of a rendered frame.
 * The first fixture records picked values and counts clicks on a button placed beneath the list,
 * which shows whether the open list keeps presses to itself. The second puts a higher canvas over
 * the dropdown and looks at colours to see drawing order and clipping. Positions are in reference
 * pixels, except those given to PixelIs, which are screen pixels.
 */
#include "platform/ui/Dropdown.h"

#include <vector>

#include "platform/core/Button.h"
#include "platform/render/RenderFixture.h"
#include "platform/ui/Text.h"
#include "WidgetFixture.h"

using namespace platform;

namespace {

// A dropdown at (100, 200), 400 x 80, with three parts to jump to; items are as tall as it.
class DropdownTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A button right under where the list opens: it must not get presses meant for the list.
        Node* under = Panel(canvasNode, "Under", {100, 280, 400, 400});
        // Covers y 280 to 680, while a list of three 80-high items ends at 520, so there is button
        // both behind the list and past its end.
        under->AddComponent<Button>()->onClick.Add([this] { ++underClicks; });

        Node* root = Panel(canvasNode, "Dropdown", {100, 200, 400, 80});
        Node* label = Box(root, "Label", {0, 0, 400, 80});
        caption = label->AddComponent<Text>();
        dropdown = root->AddComponent<Dropdown>();
        dropdown->SetCaptionText(caption);
        dropdown->SetOptions({"Part_1", "Part_2", "Part_3"});
        dropdown->onValueChanged.Add([this](int v) { picked.push_back(v); });
    }
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> picked;
    int underClicks = 0;
};

TEST_F(DropdownTest, TapOpensTheListOverEverythingAndPickingAnItemSetsTheValue) {
    EXPECT_EQ(caption->text(), "Part_1");
    Tap(At(300, 240));
    ASSERT_TRUE(dropdown->isExpanded());
    Node* list = dropdown->list();
    EXPECT_EQ(list->parent(), nullptr) << "the list is a root with its own canvas, above the others";
    EXPECT_GT(list->GetComponent<Canvas>()->sortingOrder(), canvas->sortingOrder());
    Node* third = list->Find("List/Content")->child(2);
    EXPECT_EQ(RefRect(*third).y, 280 + 2 * 80);

    // The third item spans y 440 to 520, and 480 is its middle.
    Tap(At(300, 280 + 2 * 80 + 40));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(caption->text(), "Part_3");
    EXPECT_EQ(underClicks, 0);

    // Picking the option already chosen changes nothing.
    Tap(At(300, 240));
    Tap(At(300, 280 + 2 * 80 + 40));
    // Still one entry: the second pick of the same option closes the list without raising
    // onValueChanged.
    EXPECT_EQ(picked, std::vector<int>{2});
}

TEST_F(DropdownTest, PressOutsideClosesWithoutChangeAndDoesNotReachWhatIsBelow) {
    Tap(At(300, 240));
    ASSERT_TRUE(dropdown->isExpanded());
    Tap(At(300, 640));  // on the button under the list's area, past the list's end
    EXPECT_FALSE(dropdown->isExpanded());
    // The press that closes the list is used up by it and never reaches the button.
    EXPECT_EQ(underClicks, 0);
    EXPECT_TRUE(picked.empty());
    Step();
    EXPECT_EQ(FindObjectOfType<Dropdown>(), dropdown);
    // The one canvas left is the fixture's own.
    EXPECT_EQ(FindObjectsOfType<Canvas>().size(), 1u) << "the closed list is gone";

    // The same spot now clicks the button, so the zero above came from the open list and not from
    // a button that can't be hit.
    Tap(At(300, 640));
    EXPECT_EQ(underClicks, 1);
}

TEST_F(DropdownTest, ListOpensAboveWhenThereIsNoRoomBelowAndValueIsClamped) {
    // The dropdown now ends at 1150 + 80 = 1230, and three items below it would reach 1470, past
    // the 1280 reference height. The list's bottom edge must therefore meet the dropdown's top
    // edge at 1150.
    dropdown->node().rect().anchoredPosition.y = 1150;
    Tap(At(300, 1190));
    ASSERT_TRUE(dropdown->isExpanded());
    Rect panel = RefRect(*dropdown->list()->Find("List"));
    EXPECT_FLOAT_EQ(panel.y + panel.h, 1150);

    // 7 is clamped to the last index, 2, and picked stays empty because this setter raises no
    // event.
    dropdown->SetValueWithoutNotify(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->node().SetActive(false);
    EXPECT_FALSE(dropdown->isExpanded()) << "a hidden dropdown closes its list";
    EXPECT_TRUE(picked.empty());
}

// The list is drawn over a canvas sorted above the dropdown's, and items scrolled out of the
// list are clipped.
class DropdownPictureTest : public RenderFixture {};

TEST_F(DropdownPictureTest, OpenListCoversHigherCanvasesAndClipsItsOverflow) {
    // Half the 720 x 1280 reference size, so a reference position is twice the pixel position:
    // pixel (225, 200) is (450, 400).
    StartHeadless(360, 640);
    Input::SetPointerRouter(&EventSystem::current());
    auto* low = MakeNode("Menu")->AddComponent<Canvas>();
    Node* box = AddRect(&low->node(), "Dropdown", {300, 240}, {400, 80});
    box->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    auto* dropdown = box->AddComponent<Dropdown>();
    dropdown->SetOptions({"Part_1", "Part_2", "Part_3"});
    dropdown->SetMaxListHeight(160);  // two of the three items show
    auto* high = MakeNode("Popup")->AddComponent<Canvas>();
    high->SetSortingOrder(10);
    // AddRect takes the centre, so red covers y 300 to 500. The dropdown ends at 280 and its list
    // shows y 280 to 440, with the third item's place, 440 to 520, cut off.
    AddRect(&high->node(), "Red", {300, 400}, {400, 200})->AddComponent<Image>()->SetColor({1, 0, 0, 1});

    // Red is visible here before the list opens, so another colour afterwards can only come from
    // the list.
    EXPECT_TRUE(PixelIs(Frame(), 225, 200, 255, 0, 0));
    dropdown->Show();
    PixelImage open = Frame();
    EXPECT_TRUE(PixelIs(open, 225, 200, 242, 242, 242)) << "second item over the red panel";
    EXPECT_TRUE(PixelIs(open, 225, 160, 204, 219, 255)) << "the picked item is marked";
    // Pixel row 240 is reference y 480, inside both the third item's place and the red panel;
    // seeing red proves the item is clipped.
    EXPECT_TRUE(PixelIs(open, 225, 240, 255, 0, 0)) << "the third item is outside the list";
}

}  // namespace
