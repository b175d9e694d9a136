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
struct DerivedListener : Listener {};

// A component that subscribes while enabled, as game components do.
class Subscriber : public Component {
public:
    explicit Subscriber(Event<int>* e) : event(e) {}
    Event<int>* event;
    std::vector<int> seen;
    void OnValue(int v) { seen.push_back(v); }
protected:
    void OnEnable() override { event->Add(this, &Subscriber::OnValue); }
    void OnDisable() override { event->Remove(this, &Subscriber::OnValue); }
};

class EventTest : public EngineFixture {};
}  // namespace

TEST(Event, RunsInSubscriptionOrderAndRemovesTheLastMatchingSubscription) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    e.Raise(0);  // nobody listens: nothing happens
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    e.Add(&a, &Listener::Other);
    e.Add(&a, &Listener::OnValue);  // twice means called twice
    e.Raise(1);
    EXPECT_THAT(calls, ElementsAre("a:1", "b:1", "a.other:1", "a:1"));
    calls.clear();
    e.Remove(&a, &Listener::OnValue);
    e.Remove(&b, &Listener::Other);  // never added: no effect
    e.Raise(2);
    EXPECT_THAT(calls, ElementsAre("a:2", "b:2", "a.other:2")) << "the last a.OnValue went";
    EXPECT_EQ(e.count(), 3u);
}

TEST(Event, MembersOfABaseClassCanBeAddedAndRemoved) {
    std::vector<std::string> calls;
    DerivedListener d;
    d.calls = &calls;
    d.name = "d";
    Event<int> e;
    e.Add(&d, &Listener::OnValue);
    e.Raise(1);
    e.Remove(&d, &Listener::OnValue);
    e.Raise(2);
    EXPECT_THAT(calls, ElementsAre("d:1"));
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<std::string> calls;
    Event<> e;
    Event<>::Token self = 0, second = 0;
    e.Add([&] { calls.push_back("first"); e.Add([&] { calls.push_back("added"); }); });
    self = e.Add([&] {
        calls.push_back("self");
        e.Remove(self);
        e.Remove(second);
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_THAT(calls, ElementsAre("first", "self", "second")) << "removed during the raise but still in its list";
    calls.clear();
    e.Raise();
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(Event, ScopedConnectionUnsubscribes) {
    int n = 0;
    Event<> e;
    {
        ScopedConnection<> c(e, [&] { ++n; });
        e.Raise();
        ScopedConnection<> moved = std::move(c);
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(e.empty());

    ScopedConnection<> outlives;
    {
        Event<> shortLived;
        outlives = ScopedConnection<>(shortLived, [] {});
        EXPECT_TRUE(outlives.connected());
    }
    EXPECT_FALSE(outlives.connected());  // and its destructor does not touch the dead event
}

TEST(Event, MemberHandlersMayTakeArgumentsByConstReference) {
    struct Named {
        std::vector<std::string> seen;
        void OnName(const std::string& name) { seen.push_back(name); }
    } named;
    Event<std::string> e;
    e.Add(&named, &Named::OnName);
    e.Raise("Vanessa");
    e.Remove(&named, &Named::OnName);
    e.Raise("Dimitriy");
    EXPECT_THAT(named.seen, ElementsAre("Vanessa"));
}

TEST(Event, RaiseReportingRunsEveryHandler) {
    Event<> e;
    int after = 0, reported = 0;
    e.Add([] { throw std::runtime_error("bad handler"); });
    e.Add([&] { ++after; });
    e.RaiseReporting([&](std::exception_ptr) { ++reported; });
    EXPECT_EQ(after, 1);
    EXPECT_EQ(reported, 1);
    EXPECT_THROW(e.Raise(), std::runtime_error) << "a plain raise lets it through to the caller";
}

TEST_F(EventTest, FreedSubscribersAreSkippedAndDropped) {
    Event<int> e;
    Node* node = MakeNode("n");
    Subscriber* s = node->AddComponent<Subscriber>(&e);
    s->SetEnabled(false);
    s->SetEnabled(true);
    int owned = 0;
    e.Add(*s, [&](int) { ++owned; });
    e.Raise(1);
    EXPECT_THAT(s->seen, ElementsAre(1));

    // Destroyed during a raise by an earlier handler: freed only at frame end, so still called.
    Event<int> other;
    Subscriber* late = nullptr;
    other.Add([&](int) { Destroy(&late->node()); });
    late = MakeNode("late")->AddComponent<Subscriber>(&other);
    other.Raise(5);
    EXPECT_THAT(late->seen, ElementsAre(5));
    Step();
    EXPECT_EQ(other.count(), 1u) << "OnDisable removed it";

    // Freed without unsubscribing: a subscription that outlives its object is skipped.
    Event<int> leaky;
    Subscriber* forgetful = MakeNode("forgetful")->AddComponent<Subscriber>(&e);
    leaky.Add(forgetful, &Subscriber::OnValue);
    leaky.Add(*forgetful, [&](int) { ++owned; });
    Destroy(&forgetful->node());
    Step();
    leaky.Raise(7);
    EXPECT_EQ(leaky.count(), 0u);
    EXPECT_EQ(owned, 1);
    engine.reset();  // the subscribers unsubscribe from these local events on teardown
}
