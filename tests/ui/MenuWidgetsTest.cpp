/*
 * Runs three small menu widgets on real nodes and checks their effect through the engine's frames,
 * the wallet and a fake crash reporter. The timer test steps time and reads the text back, the
 * wallet test clicks buttons and compares balances and events, and the crash test clicks a button
 * whose handler throws. The widgets find the Button on their own node, so it is added before them.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "economy/Timer.h"
#include "economy/WalletFixture.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/services/FakeCrashReporter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/AddCrystalsButton.h"
#include "ui/AddTicketsButton.h"
#include "ui/CrashlyticSetupButton.h"
#include "ui/RemoveTicketButton.h"
#include "ui/TimerView.h"

using namespace platform;

// The small pieces only the menus put on screen: the timer's text, the developer's wallet
// buttons and the crash reporter's test button.
namespace {

class MenuWidgetsTest : public WalletFixture {};

TEST_F(MenuWidgetsTest, TimerViewHiddenWhileStoppedAndRefreshedAfterItsInterval) {
    Node* viewNode = MakeNode("View");
    auto* text = viewNode->AddComponent<Text>();
    Node* backNode = MakeNode("Back");
    auto* background = backNode->AddComponent<Image>();
    Node* node = MakeNode("Timer");
    auto* timer = node->AddComponent<Timer>();
    timer->SetTimerKey(ConstantKeys::TimerKeys::TicketsTimer);
    auto* view = viewNode->AddComponent<Velmora2::UI::TimerView>();
    view->Wire(timer, "hh\\:mm\\:ss", text, background);
    // A marker that no timer format produces: while it is still there, the view has not yet
    // written its text.
    text->SetText("--");
    Step();
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(background->enabled());
    timer->TrySetup(120, 2);
    Step(3);
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(background->enabled());
    EXPECT_EQ(text->text(), "--") << "the first refresh waits one interval";
    StepSeconds(0.6);
    // The timer was set to two hours, so just after the start it reads 01:59 and some seconds.
    // Comparing six characters leaves the seconds out, as they depend on the exact frame times.
    EXPECT_EQ(text->text().substr(0, 6), "01:59:");
}

TEST_F(MenuWidgetsTest, DeveloperButtonsChangeTheBalances) {
    Wallet* wallet = MakeWallet();
    Step();
    // The argument is a null pointer that carries only the component type to create. The node
    // stays inactive until both components are on it, so the widget wakes with its button already
    // present.
    auto press = [&](auto* component) {
        Node* node = MakeNode("Button");
        node->SetActive(false);
        auto* button = node->AddComponent<platform::Button>();
        node->AddComponent<std::remove_pointer_t<decltype(component)>>();
        node->SetActive(true);
        button->Click();
    };
    press(static_cast<Velmora2::UI::AddCrystalsButton*>(nullptr));
    press(static_cast<Velmora2::UI::AddTicketsButton*>(nullptr));
    // Removing comes last on purpose, as the final event checked below must be a ticket change.
    press(static_cast<Velmora2::UI::RemoveTicketButton*>(nullptr));
    EXPECT_EQ(wallet->Crystals(), 520);
    EXPECT_EQ(wallet->TicketsForTools(), 2);
    EXPECT_EQ(events.back(), "tickets 2/2");
}

TEST_F(MenuWidgetsTest, CrashTestButtonRaisesAnErrorTheReporterRecords) {
    FakeCrashReporter reporter;
    ICrashReporter::Install(*engine, reporter);
    Node* node = MakeNode("CrashTest");
    auto* button = node->AddComponent<Button>();
    node->AddComponent<CrashlyticSetupButton>();

    button->Click();
    // The second click shows that the button still works after the first error, and that each
    // error gets a report of its own.
    button->Click();
    Step();  // the game goes on
    const auto reports = reporter.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].fatal);
    EXPECT_EQ(reports[0].description, "std::runtime_error: test exception please ignore");
    ICrashReporter::Uninstall(*engine);
}

}  // namespace
