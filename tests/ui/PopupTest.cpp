/*
 * Puts three kinds of popup through the same sequence of clicks and counts how often each
 * announces that it closed. A table supplies, for each kind, one function that creates and wires
 * the popup and one that opens it; the loop does the rest through the common Popup type. The count
 * must go 0, 1, 2: nothing while closed, one for the close button, one more for the action button
 * after reopening.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "support/EngineFixture.h"
#include "ui/BuyChapterPopup.h"
#include "ui/RestartPopup.h"
#include "ui/RewardPopup.h"

using namespace platform;
using namespace Velmora2::UI;

namespace {

class PopupTest : public EngineFixture {};

// Each popup with its buttons outside it, so they can be pressed while it is closed. With no
// book or reward to act on, the action button closes the popup like the close button does.
TEST_F(PopupTest, EveryPopupHearsItsButtonsOnlyWhileOpenAndOnceAfterReopening) {
    struct Case {
        const char* popup;
        std::function<Popup*(Node&, Button*, Button*)> make;
        // Opening is not called through Popup, as the argument differs by kind. The cast inside is
        // valid because the loop passes a popup made by the same case's make function.
        std::function<void(Popup&)> open;
    };
    const Case cases[] = {
        {"buy a chapter",
         [](Node& n, Button* close, Button* action) {
             auto* p = n.AddComponent<BuyChapterPopup>();
             p->Wire(close, action);
             return p;
         },
         [](Popup& p) { static_cast<BuyChapterPopup&>(p).Open(nullptr); }},
        {"restart a book",
         [](Node& n, Button* close, Button* action) {
             auto* p = n.AddComponent<RestartPopup>();
             p->Wire(close, action, nullptr);
             return p;
         },
         [](Popup& p) { static_cast<RestartPopup&>(p).Open(nullptr); }},
        {"take a reward",
         [](Node& n, Button* close, Button* action) {
             auto* p = n.AddComponent<RewardPopup>();
             p->Wire(close, action, nullptr);
             return p;
         },
         [](Popup& p) { static_cast<RewardPopup&>(p).Open(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Button* close = MakeNode("Close")->AddComponent<Button>();
        Button* action = MakeNode("Action")->AddComponent<Button>();
        Node* node = MakeNode(c.popup);
        // Switched off before the popup is added, so it begins closed and its buttons can be tried
        // before the first opening.
        node->SetActive(false);
        Popup* popup = c.make(*node, close, action);
        int closed = 0;
        // Declared after the counter it captures, so at the end of each pass the connection is
        // dropped before the counter goes away.
        ScopedConnection heard = popup->Closed.Connect([&] { ++closed; });

        // Click must report success even here; otherwise a dead button would explain the zero
        // count, and not the popup's silence.
        ASSERT_TRUE(close->Click());
        ASSERT_TRUE(action->Click());
        EXPECT_EQ(closed, 0) << "a closed popup hears none of its buttons";

        c.open(*popup);
        EXPECT_TRUE(node->activeSelf());
        ASSERT_TRUE(close->Click());
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(node->activeSelf());

        c.open(*popup);
        ASSERT_TRUE(action->Click());
        EXPECT_EQ(closed, 2) << "reopened, it listens once, not twice";
        EXPECT_FALSE(node->activeSelf());
    }
}

}  // namespace
