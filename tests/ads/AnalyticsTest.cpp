/*
 * Checks what analytics events look like when they reach the service and when the service gets
 * initialised. Events fired by key alone go through the class and need no component, while the
 * component starts the dependency check on its first frame. Sending is independent of that check:
 * events go out before it completes and after it fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/Analytics.h"
#include "platform/services/FakeAnalyticsService.h"
#include "platform/services/Services.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class AnalyticsTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        // The cast gives access to the fake's recorded events. It relies on the base SetUp having
        // put the fakes in place, and a failed assertion here keeps the test body from running.
        service = dynamic_cast<FakeAnalyticsService*>(&Services::analytics());
        ASSERT_NE(service, nullptr);
    }
    FakeAnalyticsService* service = nullptr;
};

TEST_F(AnalyticsTest, StoryKeyIsSentWithThePrefixAndNoParameters) {
    // Class-level: no Analytics needs to exist.
    Analytics::FireEvent("B1C1_intro");
    ASSERT_EQ(service->events.size(), 1u);
    EXPECT_EQ(service->events[0].name, "e_B1C1_intro");
    EXPECT_FALSE(service->events[0].withParameters);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Firebase event e_B1C1_intro reported"));
}

TEST_F(AnalyticsTest, EmptyKeyIsNotSent) {
    Analytics::FireEvent("");
    EXPECT_TRUE(service->events.empty());
}

TEST_F(AnalyticsTest, EventWithParametersKeepsItsNameAsItStands) {
    auto* analytics = MakeNode("Analytics")->AddComponent<Analytics>();
    // Clearing the log after the component is created makes the later search for "reported" cover
    // just this event.
    log->Clear();
    analytics->FireEvent("chapter_open", {{"book", std::string("Book_1")}, {"chapter", int64_t{2}}});
    ASSERT_EQ(service->events.size(), 1u);
    // Unlike the form that takes a key alone, this one adds no "e_" prefix and writes no
    // "reported" line.
    EXPECT_EQ(service->events[0].name, "chapter_open");
    EXPECT_TRUE(service->events[0].withParameters);
    ASSERT_EQ(service->events[0].parameters.size(), 2u);
    EXPECT_EQ(service->events[0].parameters[1].name, "chapter");
    EXPECT_FALSE(log->ContainsSubstring("reported"));
}

TEST_F(AnalyticsTest, DependencyCheckStartsOnTheFirstFrameAndInitialisesWhenAvailable) {
    MakeNode("Analytics")->AddComponent<Analytics>();
    EXPECT_EQ(service->dependencyChecks, 0);
    Step();
    EXPECT_EQ(service->dependencyChecks, 1);
    Step(3);
    EXPECT_EQ(service->dependencyChecks, 1) << "the check runs once";

    // Events do not wait for the check.
    Analytics::FireEvent("early");
    EXPECT_EQ(service->eventNames(), std::vector<std::string>{"e_early"});

    // The service completes on a thread of its own.
    std::thread completion([&] { service->CompleteDependencyCheck(AnalyticsStatus::Available); });
    // Joining makes the completion finish before its results are read. No Step follows, so
    // initialisation has to happen within the completion and not in a later frame.
    completion.join();
    EXPECT_TRUE(service->initialized());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Firebase settuped completed!"));
}

TEST_F(AnalyticsTest, UnavailableServiceIsReportedAndEventsStillGo) {
    MakeNode("Analytics")->AddComponent<Analytics>();
    Step();
    // Any status other than success would do to leave the service uninitialised here; the log line
    // carries the status by name.
    service->CompleteDependencyCheck(AnalyticsStatus::NotWritable);
    EXPECT_FALSE(service->initialized());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: NotWritable"));
    Analytics::FireEvent("after");
    EXPECT_EQ(service->eventNames(), std::vector<std::string>{"e_after"});
}

}  // namespace
