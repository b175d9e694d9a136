/*
 * Checks that services, screen size, pointer routing and queued pointer events go with the current
 * RuntimeContext. The test gives an outer context values of its own, builds an inner one while the
 * outer lives, changes the same things there, and reads the outer values again once the inner
 * scope has ended.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/RuntimeContext.h"
#include "platform/render/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/FakeDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"

using namespace platform;

namespace {

// A run made inside another starts with fakes, the default screen and no pointer state, and
// leaves the outer run's services, screen and routing as they were.
TEST(ContextServicesTest, ServicesScreenAndPointersBelongToTheContextThatSetThem) {
    RuntimeContext outer;
    auto device = std::make_shared<FakeDevice>();
    Services::SetDevice(device);
    Screen::SetSize(360, 640);
    EventSystem& outerEvents = EventSystem::current();
    ASSERT_EQ(Input::pointerRouter(), &outerEvents);

    {
        RuntimeContext inner;
        // The test still holds the outer device through its shared_ptr, so the inner fake cannot
        // reuse that address and a difference here means a different object.
        EXPECT_NE(&Services::device(), device.get());
        EXPECT_NE(dynamic_cast<FakeDevice*>(&Services::device()), nullptr);
        EXPECT_EQ(Screen::width(), 720);
        EXPECT_EQ(Screen::height(), 1280);
        // Read before the inner EventSystem::current() call below; the outer router was compared
        // after such a call.
        EXPECT_EQ(Input::pointerRouter(), nullptr);
        EXPECT_NE(&EventSystem::current(), &outerEvents);
        Services::SetDevice(std::make_shared<FakeDevice>());
        Screen::SetSize(100, 100);
        Input::Queue({PointerEvent::Kind::Down, 0, {10, 10}});
        EXPECT_TRUE(Input::hasQueued());
    }

    EXPECT_EQ(&Services::device(), device.get());
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);
    EXPECT_EQ(Input::pointerRouter(), &outerEvents);
    EXPECT_EQ(&EventSystem::current(), &outerEvents);
    EXPECT_FALSE(Input::hasQueued()) << "the inner run's press is not the outer run's";
}

}  // namespace
