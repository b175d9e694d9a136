/*
 * Drives a slider by pointer and by setters, checking its value, the geometry of its fill and
 * handle, and the change events. The fixture runs the value from 0 to 10 over 500 pixels, so one
 * step is 50 pixels, and collects each notified value in a list.
 */
#include "platform/ui/Slider.h"

#include <vector>

#include "WidgetFixture.h"

using namespace platform;

namespace {

// A track from x 100 to 600 (500 reference pixels) with a fill and a 40-wide handle.
class SliderTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        Node* root = Panel(canvasNode, "Slider", {100, 300, 500, 60});
        Node* fill = Panel(root, "Fill", {0, 0, 0, 60});
        Node* handle = Panel(root, "Handle", {0, 0, 40, 60});
        // With the pivot in the middle, the handle is centred on the value's position.
        handle->rect().pivot = {0.5f, 0};
        slider = root->AddComponent<Slider>();
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->SetMaxValue(10);
        slider->onValueChanged.Add([this](float v) { values.push_back(v); });
    }
    Rect HandleRect() const { return RefRect(*slider->handleRect()); }
    Slider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressingTheTrackAndDraggingSetTheValueFromThePointer) {
    input->Press(At(350, 330));
    Step();
    // (350 - 100) / 500 = 0.5 of the range, which is 5.
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_NEAR(HandleRect().x + HandleRect().w / 2, 350, 0.01);
    EXPECT_NEAR(RefRect(*slider->fillRect()).w, 250, 0.01);

    input->Move(At(450, 330));
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 7);
    input->Move(At(900, 330));  // past the right end
    Step();
    input->Release();
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // The pointer at 900 is clamped to the end, and the release adds no further event.
    EXPECT_EQ(values, (std::vector<float>{5, 7, 10}));
}

TEST_F(SliderTest, GrabbingTheHandleKeepsItsOffsetAndWholeNumbersRound) {
    slider->SetValueWithoutNotify(4);  // handle centred at x 300
    slider->SetWholeNumbers(true);
    input->Press(At(310, 330));  // on the handle, right of its centre
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 4) << "grabbing the handle must not make it jump";
    // 4 + 130 / 50 = 6.6, which rounds to 7. Measured from the pointer alone, without the grab
    // offset of 10, it would be 6.8.
    input->Move(At(310 + 130, 330));  // 2.6 steps right
    Step();
    input->Release();
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_EQ(values, std::vector<float>{7});
}

TEST_F(SliderTest, SettersClampAndOnlyNotifyRealChanges) {
    slider->SetValueWithoutNotify(42);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_TRUE(values.empty());
    EXPECT_NEAR(HandleRect().x + HandleRect().w / 2, 600, 0.01);

    // The value was already clamped to 10, so setting 10 changes nothing and must stay silent.
    slider->SetValue(10);
    EXPECT_TRUE(values.empty());
    slider->SetValue(-3);
    slider->SetMaxValue(-5);  // an inverted range still clamps between the two ends
    // Only the step from 10 to 0 is notified; the new maximum leaves the value at 0.
    EXPECT_EQ(values, std::vector<float>{0});
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

}  // namespace
