/*
 * Checks nodes and what hangs on them: sibling order, parents, world transforms, component lookups
 * and type names, then buttons, the clocks and the log capture. Most checks follow the call
 * directly with no Step between, because changes to the hierarchy and to activity take effect at
 * once. Frames are stepped where time itself is tested, at a fixed 1/60 second. The last two tests
 * work without the fixture and set up their own capture or engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "Probe.h"
#include "platform/core/Button.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

namespace Velmora2::UI {
// Empty on purpose: it gives the type name test a component inside nested namespaces.
class MainUIRouter : public platform::Component {};
}  // namespace Velmora2::UI

using namespace platform;
using ::testing::ElementsAre;

namespace {
class NodeTest : public EngineFixture {
public:
    std::vector<std::string> calls;  // outlives the engine's teardown
};

// Returns the names in sibling order, so a single comparison checks both the order and the number
// of children.
std::vector<std::string> Names(const Node& parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent.childCount(); ++i) out.push_back(parent.child(i)->name());
    return out;
}
}  // namespace

TEST_F(NodeTest, HierarchyOrderFindAndReparenting) {
    Node* root = MakeNode("root");
    Node* a = root->CreateChild("a");
    root->CreateChild("b");
    Node* c = root->CreateChild("c");
    c->SetAsFirstSibling();
    EXPECT_THAT(Names(*root), ElementsAre("c", "a", "b"));
    // An index past the end is clamped, so the node becomes the last of the three, at index 2.
    a->SetSiblingIndex(99);
    EXPECT_THAT(Names(*root), ElementsAre("c", "b", "a"));
    EXPECT_EQ(a->siblingIndex(), 2);
    Node* deep = a->CreateChild("x")->CreateChild("y");
    EXPECT_EQ(root->Find("a/x/y"), deep);
    EXPECT_EQ(root->Find("a/nope"), nullptr);
    EXPECT_TRUE(deep->IsChildOf(root));

    Node* other = MakeNode("other");
    // The moved node leaves its old parent's list, and the siblings left behind keep their order.
    a->SetParent(other);
    EXPECT_THAT(Names(*root), ElementsAre("c", "b"));
    EXPECT_EQ(other->FindChild("a"), a);
    root->SetParent(c);  // would make a cycle
    EXPECT_EQ(root->parent(), nullptr);
    // A null parent makes the node a root of the scene, which then has three: "root", "other" and
    // "a".
    a->SetParent(nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(scene->rootCount(), 3);
}

TEST_F(NodeTest, ReparentingUnderAnInactiveNodeDisables) {
    Node* hidden = MakeNode("hidden");
    hidden->SetActive(false);
    Node* n = MakeNode("n");
    n->AddComponent<Probe>(&calls, "p");
    // Activity is worked out again on every move: under the inactive node the probe is disabled,
    // back at the root it is enabled. Awake is not repeated.
    n->SetParent(hidden);
    n->SetParent(nullptr);
    EXPECT_THAT(calls, ElementsAre("p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"));
}

TEST_F(NodeTest, WorldTransformFollowsParents) {
    Node* parent = MakeNode("p");
    parent->localPosition = {10, 0, 1};
    parent->localRotation = 90;
    parent->localScale = {2, 2};
    Node* child = parent->CreateChild("c");
    child->localPosition = {1, 0, 1};
    // The child's offset (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and added
    // to (10, 0), which gives (10, 2). The z values are simply added: 1 + 1 = 2.
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_EQ(p.z, 2);
    EXPECT_EQ(child->lossyScale(), (Vec2{2, 2}));
    EXPECT_EQ(child->worldRotation(), 90);
    // The same steps backwards: (12, 0) minus (10, 0) is (2, 0), turned back it is (0, -2), and
    // divided by the scale (0, -1). For z, 0 - 1 = -1.
    child->SetPosition({12, 0, 0});
    EXPECT_NEAR(child->localPosition.x, 0, 1e-5);
    EXPECT_NEAR(child->localPosition.y, -1, 1e-5);
    EXPECT_EQ(child->localPosition.z, -1);
    Vec2 back = child->InverseTransformPoint(child->TransformPoint({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, 4, 1e-5);
}

TEST_F(NodeTest, ComponentQueriesSkipDestroyingAndRespectActivity) {
    Node* root = MakeNode("root");
    Node* child = root->CreateChild("child");
    Probe* onChild = child->AddComponent<Probe>(nullptr, "c");
    child->SetActive(false);
    // The search downwards skips inactive nodes unless it is passed true. The search upwards
    // starts at the node itself and finds the probe although that node is inactive.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), onChild);
    EXPECT_EQ(child->GetComponentInParent<Probe>(), onChild);
    Probe* onRoot = root->AddComponent<Probe>(nullptr, "r");
    EXPECT_EQ(child->GetComponentInParent<Probe>(), onChild);
    EXPECT_EQ(onChild->GetComponent<Probe>(), onChild);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    // Lookups leave the component out from this call on, before any frame has freed it.
    Destroy(onRoot);
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(root->GetComponents<Probe>().empty());
}

TEST_F(NodeTest, ObjectsHaveDistinctIdsAndFullTypeNames) {
    Node* n = MakeNode("n");
    auto* router = n->AddComponent<Velmora2::UI::MainUIRouter>();
    EXPECT_NE(n->InstanceId(), router->InstanceId());
    EXPECT_EQ(router->TypeName(), "Velmora2::UI::MainUIRouter");
    EXPECT_EQ(TypeName<Velmora2::UI::MainUIRouter>(), "Velmora2::UI::MainUIRouter");
    // The full spelling of this type differs between standard libraries, so just a part of it is
    // compared.
    EXPECT_EQ(TypeName<std::string>().find("basic_string") != std::string::npos, true);
}

TEST_F(NodeTest, ButtonClicksOnlyWhenInteractableAndActive) {
    Node* n = MakeNode("button");
    Button* button = n->AddComponent<Button>();
    int clicks = 0;
    // Added first, so that the count shows the handler after it still ran. Click returns true even
    // though this one throws.
    button->onClick.Add([&] { throw std::runtime_error("handler failed"); });
    button->onClick.Add([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1) << "a failing handler does not stop the others";
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Exception in onClick handler of a Button: handler failed"));
    // Three separate reasons to refuse a click: not interactable, node inactive, component
    // disabled. The one before is undone each time, so a refusal has a single cause.
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    button->SetInteractable(true);
    n->SetActive(false);
    EXPECT_FALSE(button->Click());
    n->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(NodeTest, TimeReadsTheEngineClocks) {
    EXPECT_EQ(Time::frameCount(), 0u);
    // 30 frames of 1/60 second make 0.5 seconds. The next 30 run at scale 0, so the unscaled clock
    // alone moves on, to 1.0, while frames are still counted.
    Step(30);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-6);
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_EQ(Time::frameCount(), 60u);
    uint64_t during = 0;
    MakeNode("n")->AddComponent<Probe>(nullptr, "p")->onStart = [&](Probe&) { during = Time::frameCount(); };
    Step();
    EXPECT_EQ(during, 60u) << "frames completed before this one";
    StepSeconds(1);  // time does not move at scale 0: it gives up rather than spin
    EXPECT_TRUE(log->ContainsSubstring("does not advance"));
    Time::SetTimeScale(1);
    uint64_t before = frame();
    // 0.3 seconds at 60 frames a second is 18 frames. The scale had to be set back to 1 first.
    StepSeconds(0.3);
    EXPECT_EQ(frame() - before, 18u);
}

TEST_F(NodeTest, WallClockIsInjectable) {
    auto start = engine->wallClock().UtcNow();
    // Moves the fixture's clock by hand; the engine reads the new time without running a frame.
    clock->Advance(std::chrono::hours(12));
    EXPECT_EQ(engine->wallClock().UtcNow() - start, std::chrono::hours(12));
}

TEST(Log, CaptureRecordsLinesFromAnyThread) {
    LogCapture capture;
    Log::SetEchoEnabled(false);
    std::thread other([] { Log::Warning("from another thread"); });
    // Joined before the checks, so the other thread's line is sure to be in the capture.
    other.join();
    Log::Info("info line");
    Log::Error("error line");
    Log::SetEchoEnabled(true);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "from another thread"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "info line"));
    EXPECT_TRUE(capture.ContainsSubstring("error"));
    EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
    capture.Clear();
    EXPECT_TRUE(capture.entries().empty());
}

// Measured time differs from run to run, so the test checks the bounds alone: not negative, and
// not above the configured maximum.
TEST(Engine, RealTimeModeMeasuresAndClampsTheFrame) {
    EngineConfig config;
    config.fixedStep = false;
    config.maxDelta = 0.05f;
    Engine engine(config);
    engine.Step();
    EXPECT_GE(engine.unscaledDeltaTime(), 0);
    EXPECT_LE(engine.unscaledDeltaTime(), 0.05f);
}
