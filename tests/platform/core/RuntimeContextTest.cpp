/*
 * Nests contexts in inner blocks, so that scope alone decides when each becomes current and when
 * its state is freed. The static calls go to whichever context is current, while Get and Find ask
 * one given context. First and Second report their destructors through g_freed, so the order of
 * freeing can be read back as a list of texts. The last cases cover threads racing to make one
 * state object, event subscribers kept per context, and use without a context.
 */
#include "platform/core/RuntimeContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ContextEvent.h"

using platform::RuntimeContext;

namespace {

struct Counter {
    int value = 0;
};

// Must point at a live vector whenever a First or Second is destroyed, as their destructors push
// through it without a null check.
std::vector<std::string>* g_freed = nullptr;
struct First {
    int value = 1;
    ~First() { g_freed->push_back("First"); }
};
struct Second {
    int firstSeen = 0;
    // Reaches other state of its context on its way out, as a service thread's last call does.
    ~Second() {
        // Works only while the dying context is still current. If First has already gone, this
        // makes a fresh one, whose value is 1.
        firstSeen = RuntimeContext::State<First>().value;
        g_freed->push_back("Second saw " + std::to_string(firstSeen));
    }
};

TEST(RuntimeContextTest, ConstructingMakesItCurrentAndDestroyingGivesBackThePreviousOne) {
    // Another context may already be current in this process, so the end state is compared with
    // this rather than with null.
    RuntimeContext* before = RuntimeContext::CurrentOrNull();
    {
        RuntimeContext outer;
        EXPECT_EQ(&RuntimeContext::Current(), &outer);
        {
            RuntimeContext inner;
            EXPECT_EQ(&RuntimeContext::Current(), &inner);
        }
        EXPECT_EQ(&RuntimeContext::Current(), &outer);
    }
    EXPECT_EQ(RuntimeContext::CurrentOrNull(), before);
}

TEST(RuntimeContextTest, EachContextStartsWithFreshStateAndKeepsItsOwn) {
    RuntimeContext outer;
    // Has to come before the State call below, which makes the object; Find only looks.
    EXPECT_EQ(outer.Find<Counter>(), nullptr) << "state is made on first use";
    RuntimeContext::State<Counter>().value = 7;
    EXPECT_EQ(outer.Find<Counter>(), &outer.Get<Counter>());
    {
        RuntimeContext inner;
        EXPECT_EQ(RuntimeContext::State<Counter>().value, 0);
        RuntimeContext::State<Counter>().value = 3;
        EXPECT_EQ(RuntimeContext::StateIfAny<Counter>()->value, 3);
    }
    EXPECT_EQ(RuntimeContext::State<Counter>().value, 7);
}

TEST(RuntimeContextTest, StateIsFreedNewestFirstWhileTheContextIsStillCurrent) {
    std::vector<std::string> freed;
    g_freed = &freed;
    {
        RuntimeContext context;
        RuntimeContext::State<First>().value = 5;
        RuntimeContext::State<Second>();
        RuntimeContext::State<Counter>();
    }
    // Counter goes first but reports nothing. Second goes next and can still read the 5 in First,
    // which was made before it.
    EXPECT_EQ(freed, (std::vector<std::string>{"Second saw 5", "First"}));

    // Reaching state that was already freed makes a fresh one, which goes too.
    freed.clear();
    {
        RuntimeContext context;
        RuntimeContext::State<Second>();
        RuntimeContext::State<First>().value = 9;
    }
    // Here First is the newer and goes first. Second's destructor then makes another First, so it
    // sees 1 and not 9, and that late object is freed too.
    EXPECT_EQ(freed, (std::vector<std::string>{"First", "Second saw 1", "First"}));
    g_freed = nullptr;
}

struct Made {
    Made() { ++count; }
    static inline std::atomic<int> count{0};
};

TEST(RuntimeContextTest, ThreadsReachingStateAtOnceShareOneObject) {
    RuntimeContext context;
    std::atomic<bool> go{false};
    // Sized up front, so each thread writes its own slot and no lock is needed.
    std::vector<Made*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[i] = &RuntimeContext::State<Made>();
        });
    // The threads spin until this is set, so that their first calls to State overlap as far as
    // possible.
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(Made::count.load(), 1);
    for (Made* p : seen) EXPECT_EQ(p, &context.Get<Made>());
}

TEST(RuntimeContextTest, ContextEventSubscribersBelongToTheirContext) {
    struct ChangedTag;
    platform::ContextEvent<ChangedTag, int> changed;
    RuntimeContext outer;
    std::vector<int> heard;
    platform::ScopedConnection connection = changed.Connect([&](int v) { heard.push_back(v); });
    {
        RuntimeContext inner;
        // The event object is shared, but its subscribers are looked up in the current context:
        // Raise(1) reaches nobody, Raise(2) reaches the lambda.
        EXPECT_TRUE(changed.empty());
        changed.Raise(1);
    }
    changed.Raise(2);
    EXPECT_EQ(heard, (std::vector<int>{2}));
    connection.Disconnect();
    changed(3);
    EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST(RuntimeContextDeathTest, UsingStateWithoutAContextStopsWithAMessage) {
    // With a current context State would succeed and nothing would die.
    if (RuntimeContext::CurrentOrNull()) GTEST_SKIP() << "a context is current in this process";
    EXPECT_DEATH(RuntimeContext::State<Counter>(), "no runtime context exists");
}

}  // namespace
