/*
 * Covers the event type and the connection objects that tie handlers to it. Connect hands back a
 * ScopedConnection that removes its handler when disconnected, destroyed or assigned over, while
 * handlers given to Add stay without one. The plain tests use local listeners and lambdas; the
 * fixture tests use a component that connects when enabled and disconnects when disabled. Much of
 * the detail is about timing: what happens when handlers, listeners or the event itself change or
 * disappear during a raise or between raises.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Probe.h"
#include "platform/core/Event.h"
#include "support/EngineFixture.h"

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void Other(int v) { calls->push_back(name + ".other:" + std::to_string(v)); }
};
// Inherits its handler, so connecting it pairs a derived object with a base-class member pointer.
struct DerivedListener : Listener {};

// A component that listens while enabled, as game components do.
class Subscriber : public Component {
public:
    explicit Subscriber(Event<int>* e) : event(e) {}
    Event<int>* event;
    std::vector<int> seen;
    std::function<void(int)> onValue;
    void OnValue(int v) {
        // Recorded before the hook runs, so a value is kept even when the hook disables this very
        // component.
        seen.push_back(v);
        if (onValue) onValue(v);
    }
protected:
    // The one connection member is refilled on each enable and emptied on each disable, so a
    // component holds at most one handler on the event.
    void OnEnable() override { connection_ = event->Connect(this, &Subscriber::OnValue); }
    void OnDisable() override { connection_.Disconnect(); }
private:
    ScopedConnection connection_;
};

class EventTest : public EngineFixture {};
}  // namespace

TEST(Event, RunsInSubscriptionOrderAndEachConnectionUndoesOnlyItsOwnHandler) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    e.Raise(0);  // nobody listens: nothing happens
    ScopedConnection first = e.Connect(&a, &Listener::OnValue);
    ScopedConnection second = e.Connect(&b, &Listener::OnValue);
    ScopedConnection third = e.Connect(&a, &Listener::Other);
    ScopedConnection fourth = e.Connect(&a, &Listener::OnValue);  // twice means called twice
    e.Raise(1);
    EXPECT_THAT(calls, ElementsAre("a:1", "b:1", "a.other:1", "a:1"));
    calls.clear();
    // The same method was connected twice, so removal has to go by connection and not by object
    // and method; the later duplicate must keep its place at the end.
    first.Disconnect();
    ScopedConnection().Disconnect();  // never connected: no effect
    e.Raise(2);
    EXPECT_THAT(calls, ElementsAre("b:2", "a.other:2", "a:2")) << "only the first a.OnValue went";
    EXPECT_EQ(e.count(), 3u);
    first.Disconnect();  // twice is harmless
    EXPECT_EQ(e.count(), 3u);
}

TEST(Event, MembersOfABaseClassCanBeConnected) {
    std::vector<std::string> calls;
    DerivedListener d;
    d.calls = &calls;
    d.name = "d";
    Event<int> e;
    ScopedConnection c = e.Connect(&d, &Listener::OnValue);
    e.Raise(1);
    c.Disconnect();
    e.Raise(2);
    EXPECT_THAT(calls, ElementsAre("d:1"));
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<std::string> calls;
    Event<> e;
    // Declared ahead of the handlers because the lambdas capture them by reference.
    ScopedConnection self, second, added;
    ScopedConnection first = e.Connect([&] {
        calls.push_back("first");
        // Without this check the second raise would connect another handler.
        if (!added.connected()) added = e.Connect([&] { calls.push_back("added"); });
    });
    self = e.Connect([&] {
        calls.push_back("self");
        // The handler still uses its captures after this call, so its closure has to stay alive
        // until it returns.
        self.Disconnect();  // the handler that is running drops itself
        second.Disconnect();
    });
    second = e.Connect([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_THAT(calls, ElementsAre("first", "self", "second")) << "disconnected during the raise but still in its list";
    calls.clear();
    e.Raise();
    // The handler added during the first raise runs now, and the two disconnected ones are gone.
    EXPECT_THAT(calls, ElementsAre("first", "added"));
    EXPECT_EQ(e.count(), 2u);
}

TEST(Event, AConnectionDisconnectsWhenDestroyedAndMovesWithItsHandler) {
    int n = 0, m = 0;
    Event<> e;
    {
        ScopedConnection c = e.Connect([&] { ++n; });
        e.Raise();
        ScopedConnection moved = std::move(c);
        EXPECT_FALSE(c.connected());
        EXPECT_TRUE(moved.connected());
        c.Disconnect();  // the moved-from one no longer owns the handler
        e.Raise();
        // One call came before the move and one after it; the Disconnect() on the moved-from
        // connection removed nothing.
        EXPECT_EQ(n, 2);

        // Assigning over a live connection drops the handler it held.
        ScopedConnection other = e.Connect([&] { ++m; });
        // The handler that counts m is dropped here, so m stays 0 while the moved handler brings n
        // to 3.
        other = std::move(moved);
        e.Raise();
        EXPECT_EQ(n, 3);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(e.count(), 1u);
    }
    e.Raise();
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(e.empty());

    // Moved into a container that grows, as component members are.
    std::vector<ScopedConnection> many;
    // Growing the vector moves its connections, and a move that disconnected would lose handlers
    // before the raise below.
    for (int i = 0; i < 20; ++i) many.push_back(e.Connect([&] { ++m; }));
    e.Raise();
    EXPECT_EQ(m, 20);
    // Erasing at the front shifts the rest down by move assignment. The 15 handlers left take m
    // from 20 to 35.
    many.erase(many.begin(), many.begin() + 5);
    e.Raise();
    EXPECT_EQ(m, 35);
    many.clear();
    EXPECT_TRUE(e.empty());
}

TEST(Event, AConnectionMayOutliveItsEvent) {
    ScopedConnection outlives;
    ScopedConnection alsoOutlives;
    {
        Event<int> shortLived;
        outlives = shortLived.Connect([](int) {});
        alsoOutlives = shortLived.Connect([](int) {});
        EXPECT_TRUE(outlives.connected());
    }
    EXPECT_FALSE(outlives.connected());
    outlives.Disconnect();  // touches nothing: the event is gone
    // Moving a connection whose event is gone must work too, and the result is just as
    // unconnected.
    ScopedConnection moved = std::move(alsoOutlives);
    EXPECT_FALSE(moved.connected());
    // ... and their destructors do not touch the dead event either.
}

TEST(Event, MemberHandlersMayTakeArgumentsByConstReference) {
    struct Named {
        std::vector<std::string> seen;
        void OnName(const std::string& name) { seen.push_back(name); }
    } named;
    Event<std::string> e;
    ScopedConnection c = e.Connect(&named, &Named::OnName);
    // The literal becomes a std::string for the event's argument type, and the handler then
    // receives it by const reference.
    e.Raise("Vanessa");
    c.Disconnect();
    e.Raise("Dimitriy");
    EXPECT_THAT(named.seen, ElementsAre("Vanessa"));
}

TEST(Event, RaiseReportingRunsEveryHandler) {
    Event<> e;
    int after = 0, reported = 0;
    e.Add([] { throw std::runtime_error("bad handler"); });
    e.Add([&] { ++after; });
    // The first handler throws, its exception goes to the callback, and the second handler still
    // runs.
    e.RaiseReporting([&](std::exception_ptr) { ++reported; });
    EXPECT_EQ(after, 1);
    EXPECT_EQ(reported, 1);
    EXPECT_THROW(e.Raise(), std::runtime_error) << "a plain raise lets it through to the caller";
}

TEST_F(EventTest, AComponentListensOnceWhileEnabledHoweverOftenItIsToggled) {
    Event<int> e;
    Subscriber* s = MakeNode("n")->AddComponent<Subscriber>(&e);
    for (int i = 0; i < 3; ++i) {
        s->SetEnabled(false);
        // Raised while disabled, so any -1 in the seen list would betray a connection left behind
        // by a toggle.
        e.Raise(-1);
        s->SetEnabled(true);
    }
    e.Raise(1);
    EXPECT_THAT(s->seen, ElementsAre(1));
    EXPECT_EQ(e.count(), 1u);
    // Deactivating the node disables its component, so the event empties just as it does with
    // SetEnabled(false).
    s->node().SetActive(false);
    e.Raise(2);
    EXPECT_TRUE(e.empty());
    s->node().SetActive(true);
    e.Raise(3);
    EXPECT_THAT(s->seen, ElementsAre(1, 3));
}

TEST_F(EventTest, AComponentDisabledDuringARaiseHearsThatRaiseOnly) {
    Event<int> e;
    Subscriber* first = MakeNode("first")->AddComponent<Subscriber>(&e);
    Subscriber* second = MakeNode("second")->AddComponent<Subscriber>(&e);
    // This handler runs first and removes both connections while the second component is still
    // waiting for its turn in the same raise.
    first->onValue = [&](int) {
        second->SetEnabled(false);
        first->SetEnabled(false);  // and itself, from inside its own handler
    };
    e.Raise(1);
    EXPECT_THAT(first->seen, ElementsAre(1));
    EXPECT_THAT(second->seen, ElementsAre(1)) << "the raise had already begun with it";
    EXPECT_TRUE(e.empty());
    e.Raise(2);
    EXPECT_THAT(second->seen, ElementsAre(1));

    // Enabled again during a raise: heard from the next raise on, once.
    first->onValue = nullptr;
    Subscriber* waker = MakeNode("waker")->AddComponent<Subscriber>(&e);
    waker->onValue = [&](int) {
        first->SetEnabled(true);
        second->SetEnabled(true);
    };
    e.Raise(3);
    EXPECT_THAT(first->seen, ElementsAre(1));
    // The waker runs again, but enabling components that are already enabled adds no second
    // handler: the count stays at three and each hears 4 once.
    e.Raise(4);
    EXPECT_THAT(first->seen, ElementsAre(1, 4));
    EXPECT_THAT(second->seen, ElementsAre(1, 4));
    EXPECT_EQ(e.count(), 3u);
}

TEST_F(EventTest, AComponentOutlivingTheEventItListensToIsDisabledAndFreedSafely) {
    auto source = std::make_unique<Event<int>>();
    Subscriber* s = MakeNode("listener")->AddComponent<Subscriber>(source.get());
    source->Raise(1);
    source.reset();  // the object that owned the event went first
    // Disabling disconnects from an event that no longer exists, which must do nothing.
    s->SetEnabled(false);
    EXPECT_THAT(s->seen, ElementsAre(1));
    Destroy(&s->node());
    Step();
}

TEST_F(EventTest, FreedSubscribersAreSkippedAndDropped) {
    Event<int> e;
    Node* node = MakeNode("n");
    Subscriber* s = node->AddComponent<Subscriber>(&e);
    int owned = 0;
    // Ties a lambda to the component's lifetime without handing back a connection to keep.
    e.Add(*s, [&](int) { ++owned; });
    e.Raise(1);
    EXPECT_THAT(s->seen, ElementsAre(1));

    // Destroyed during a raise by an earlier handler: freed only at frame end, so still called.
    Event<int> other;
    Subscriber* late = nullptr;
    // Added before the component exists so that it runs ahead of it; the pointer is captured by
    // reference and filled in on the next line.
    other.Add([&](int) { Destroy(&late->node()); });
    late = MakeNode("late")->AddComponent<Subscriber>(&other);
    other.Raise(5);
    EXPECT_THAT(late->seen, ElementsAre(5));
    Step();
    EXPECT_EQ(other.count(), 1u) << "its connection went with it";

    // Freed while still connected: a handler that outlives its object is skipped.
    Event<int> leaky;
    Subscriber* forgetful = MakeNode("forgetful")->AddComponent<Subscriber>(&e);
    // Held by the test and not by the component, so freeing the component does not disconnect it.
    // The raise has to notice the dead object by itself.
    ScopedConnection kept = leaky.Connect(forgetful, &Subscriber::OnValue);
    leaky.Add(*forgetful, [&](int) { ++owned; });
    Destroy(&forgetful->node());
    Step();
    leaky.Raise(7);
    EXPECT_EQ(leaky.count(), 0u);
    // The single call dates from the first raise of the other event; neither handler of the freed
    // component ran.
    EXPECT_EQ(owned, 1);
    EXPECT_TRUE(kept.connected()) << "the event lives; disconnecting later finds nothing to remove";
    kept.Disconnect();
    engine.reset();  // the subscribers disconnect from these local events on teardown
}
