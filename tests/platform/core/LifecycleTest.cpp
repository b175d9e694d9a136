/*
 * Runs the engine one frame at a time and checks which lifecycle calls its components get, and in
 * what order. Probe components append "tag.Hook" entries to a list owned by the fixture, and Take
 * empties that list, so an expectation covers what happened since the previous Take. A check
 * placed right after a call, with no Step between, proves that the effect is immediate; one placed
 * after Step allows for work done within the frame. The cases go from one complete frame through
 * activation, prefabs, destruction and quitting to exceptions and pausing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Probe.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"
#include "support/EngineFixture.h"

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
class LifecycleTest : public EngineFixture {
protected:
    std::vector<std::string> calls;
    // Moves the entries out and leaves the same vector object empty, so the pointer the probes
    // hold stays valid.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// Leaves one entry in the routine phase of the next frame and one at the end of that same frame.
// The list is reached through a pointer, so it has to outlive the routine.
Routine RecordEachPhase(std::vector<std::string>* calls) {
    co_await NextFrame();
    calls->push_back("routine");
    co_await EndOfFrame();
    calls->push_back("routine.EndOfFrame");
}
}  // namespace

// The order of one frame, in one place: input, loads, Start, Update, routines, LateUpdate,
// tweens, drawing, end of frame, destruction.
TEST_F(LifecycleTest, FrameRunsItsPhasesInTheDocumentedOrder) {
    HookProbe hooks(&calls);
    // The engine is given a pointer to a local object, so the hooks are removed again at the end
    // of the test.
    engine->AddHooks(&hooks);
    Node* node = MakeNode("n");
    Probe* probe = node->AddComponent<Probe>(&calls, "p");
    scenes().Register("Other", "Scenes/Other", [this](Scene& s) {
        s.CreateRoot("o")->AddComponent<Probe>(&calls, "loaded");
    });
    // Requested one frame early: the first Step prepares the load, so the scene's Awake and
    // OnEnable fall inside the frame being measured.
    auto op = scenes().LoadSceneAsync("Other", LoadSceneMode::Additive);
    Step();  // the load prepares
    // Started after the preparing Step, so its wait for the next frame ends in the measured one.
    probe->StartCoroutine(RecordEachPhase(&calls));
    // Lasts one second, which is 60 frames, so it still ticks in both frames checked below.
    TweenFloat(node, [] { return 0.f; }, [this](float) { calls.push_back("tween"); }, 1, 1);
    // Created after the preparing Step, so its Start is still due, while "p" has already had its
    // own. That is why the list below has "d.Start" but no "p.Start".
    Node* doomed = MakeNode("doomed");
    doomed->AddComponent<Probe>(&calls, "d");
    Take();

    Step();
    // Called before the list is read: if Destroy ran OnDisable at once, "d.OnDisable" would show
    // up at the end of the first list.
    Destroy(doomed);
    EXPECT_THAT(Take(), ElementsAre("input", "loaded.Awake", "loaded.OnEnable", "d.Start", "loaded.Start",
                                    "p.Update", "d.Update", "loaded.Update", "routine", "p.LateUpdate",
                                    "d.LateUpdate", "loaded.LateUpdate", "tween", "draw", "routine.EndOfFrame",
                                    "hooks.EndOfFrame"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("input", "p.Update", "loaded.Update", "p.LateUpdate", "loaded.LateUpdate", "tween",
                                    "draw", "hooks.EndOfFrame", "d.OnDisable", "d.OnDestroy"))
        << "a node destroyed between frames is skipped and freed at the end of the next";
    engine->RemoveHooks(&hooks);
}

TEST_F(LifecycleTest, DeactivatedParentDisablesAndReactivationEnablesWithoutSecondStart) {
    Node* parent = MakeNode("parent");
    Node* child = parent->CreateChild("child");
    Probe* probe = child->AddComponent<Probe>(&calls, "c");
    // Updates are still counted but leave no entries, so the lists below hold just the enable,
    // disable and Start calls.
    probe->recordUpdates = false;
    EXPECT_THAT(Take(), ElementsAre("c.Awake", "c.OnEnable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("c.Start"));

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(probe->isActiveAndEnabled());
    int updates = probe->updates;
    Step(3);
    EXPECT_EQ(probe->updates, updates);
    // The child's own flag changes while its parent is inactive, so nothing is called. Activating
    // the parent then calls nothing either, and the single OnEnable comes when both flags are
    // true.
    child->SetActive(false);
    parent->SetActive(true);  // the child stays inactive itself
    child->SetActive(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("c.OnDisable", "c.OnEnable"));
    EXPECT_EQ(probe->updates, updates + 1);

    probe->SetEnabled(false);
    probe->SetEnabled(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("c.OnDisable", "c.OnEnable")) << "Start runs once in a component's life";
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheNodeIsFirstActive) {
    Node* node = MakeNode("n");
    // Deactivated before the component is added, since AddComponent on an active node calls Awake
    // at once.
    node->SetActive(false);
    Probe* probe = node->AddComponent<Probe>(&calls, "p");
    probe->SetEnabled(false);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    // Awake runs inside SetActive, as the list is read without a Step.
    node->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("p.Awake")) << "a disabled component still wakes with its node";
    Step();
    EXPECT_THAT(Take(), IsEmpty()) << "no Start for a disabled component";
    // Enabling brings the delayed OnEnable, and Start still comes ahead of the first Update.
    probe->SetEnabled(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"));
}

// The builder fills a root that is not awake yet; Awake and OnEnable follow once it returns. They
// go component by component, the root's in the order added and then the child's, so an Awake can
// look up siblings and children that have not woken themselves.
TEST_F(LifecycleTest, PrefabAwakensAfterTheWholeTemplateIsBuilt) {
    Probe* seenByFirst = nullptr;
    Node* seenChild = nullptr;
    Node* made = Instantiate(
        [&](Node& root) {
            Probe* first = root.AddComponent<Probe>(&calls, "first");
            // Runs inside Instantiate, while the locals it captures by reference are alive.
            first->onAwake = [&](Probe& p) {
                // The last Probe on the root is "second", which was added after this callback was
                // set.
                seenByFirst = p.node().GetComponents<Probe>().back();
                seenChild = p.node().FindChild("label");
            };
            root.AddComponent<Probe>(&calls, "second");
            root.CreateChild("label")->AddComponent<Probe>(&calls, "label");
            EXPECT_THAT(calls, IsEmpty()) << "nothing wakes while the template is built";
        },
        nullptr, "Popup");
    EXPECT_EQ(made->name(), "Popup");
    EXPECT_EQ(made->scene(), scene);
    EXPECT_THAT(Take(), ElementsAre("first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable",
                                    "label.Awake", "label.OnEnable"));
    ASSERT_NE(seenByFirst, nullptr);
    EXPECT_EQ(seenByFirst->node().name(), "Popup");
    EXPECT_NE(seenByFirst, made->GetComponent<Probe>()) << "the sibling added after it already existed";
    EXPECT_NE(seenChild, nullptr);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    Node* node = MakeNode("n");
    Probe* spawner = node->AddComponent<Probe>(&calls, "spawner");
    spawner->recordUpdates = false;
    bool spawned = false;
    spawner->onUpdate = [&](Probe& p) {
        // Without this guard every later Update would add one more child.
        if (spawned) return;
        spawned = true;
        p.node().CreateChild("late")->AddComponent<Probe>(&calls, "late");
    };
    // The new child wakes inside the spawner's Update, but Start has already had its turn in this
    // frame, so its first Start, Update and LateUpdate come together in the next.
    Step();
    EXPECT_THAT(Take(), ElementsAre("spawner.Awake", "spawner.OnEnable", "spawner.Start", "late.Awake",
                                    "late.OnEnable"))
        << "no Start, Update or LateUpdate in the frame it was added";
    Step();
    EXPECT_THAT(Take(), ElementsAre("late.Start", "late.Update", "late.LateUpdate"));
}

// Destroy marks a whole subtree at once and leaves the calls and the freeing to the end of the
// frame. Until then raw pointers can still be read, component queries skip what is marked, and a
// Ref converts to true while Exists returns false. The flush calls OnDisable through the subtree
// before the first OnDestroy, parent ahead of child.
TEST_F(LifecycleTest, DestroyIsDeferredAndRefsReadEmptyAfterwards) {
    Node* root = MakeNode("root");
    Node* child = root->CreateChild("child");
    Probe* rootProbe = root->AddComponent<Probe>(&calls, "root");
    Probe* childProbe = child->AddComponent<Probe>(&calls, "child");
    rootProbe->recordUpdates = childProbe->recordUpdates = false;
    Ref<Node> rootRef(root);
    Ref<Probe> childRef(childProbe);
    Step();
    Take();

    rootProbe->onUpdate = [&](Probe&) {
        Destroy(root);
        EXPECT_TRUE(root->IsDestroying());
        EXPECT_TRUE(childProbe->IsDestroying()) << "the subtree is marked with its root";
        EXPECT_EQ(child->GetComponent<Probe>(), nullptr);
        EXPECT_TRUE(rootRef) << "still readable until the end of the frame";
        EXPECT_FALSE(rootRef.Exists());
    };
    // Destroying more while the flush runs is flushed in the same frame.
    Node* other = MakeNode("other");
    other->AddComponent<Probe>(&calls, "other")->recordUpdates = false;
    // Runs during the flush, so "other" is added to work already under way; its two calls come
    // last in the same Step.
    childProbe->onDestroy = [&](Probe&) { Destroy(other); };
    Step();
    EXPECT_THAT(Take(), ElementsAre("other.Awake", "other.OnEnable", "other.Start", "root.OnDisable", "child.OnDisable",
                                    "root.OnDestroy", "child.OnDestroy", "other.OnDisable", "other.OnDestroy"));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(rootRef.get(), nullptr);
    EXPECT_EQ(scene->rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsNode) {
    Node* node = MakeNode("n");
    Probe* a = node->AddComponent<Probe>(&calls, "a");
    node->AddComponent<Probe>(&calls, "b")->recordUpdates = false;
    a->recordUpdates = false;
    Take();
    // Destroyed before its first frame, so "a" never gets Start; it was enabled, though, so it
    // still gets OnDisable and OnDestroy.
    Destroy(a);
    EXPECT_EQ(node->GetComponents<Probe>().size(), 1u);
    Step();
    EXPECT_THAT(Take(), ElementsAre("b.Start", "a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(node->components().size(), 1u);
}

// OnDestroy is the counterpart of Awake: the node was inactive when the component was added, so
// there is nothing to undo.
TEST_F(LifecycleTest, NeverAwokenComponentsAreFreedWithoutOnDestroy) {
    Node* node = MakeNode("n");
    node->SetActive(false);
    node->AddComponent<Probe>(&calls, "sleeper");
    Destroy(node);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, QuitNotifiesEveryoneThenTearsDown) {
    Node* node = MakeNode("n");
    node->AddComponent<Probe>(&calls, "a")->recordUpdates = false;
    Node* hidden = MakeNode("hidden");
    hidden->AddComponent<Probe>(&calls, "h");
    // It has been awake and is now disabled, so it gets the quit call and OnDestroy but no second
    // OnDisable.
    hidden->SetActive(false);
    Step();
    Take();
    engine->quitStarted.Add([&] { calls.push_back("quitStarted"); });
    // Between frames Quit does all its work before it returns, which is why the list is read
    // without a Step.
    engine->Quit();
    EXPECT_TRUE(engine->quitting());
    EXPECT_THAT(Take(), ElementsAre("a.Quit", "h.Quit", "quitStarted", "a.OnDisable", "a.OnDestroy", "h.OnDestroy"));
    Step();  // nothing left to run
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, QuitDuringAFrameWaitsForItsEnd) {
    Probe* probe = MakeNode("n")->AddComponent<Probe>(&calls, "a");
    // The request comes in the middle of Update, yet LateUpdate still runs before the quit calls
    // and the teardown.
    probe->onUpdate = [&](Probe&) { engine->Quit(); };
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.Quit", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(LifecycleTest, EngineTeardownRunsOnDestroy) {
    MakeNode("n")->AddComponent<Probe>(&calls, "a")->recordUpdates = false;
    Node* kept = MakeNode("kept");
    kept->AddComponent<Probe>(&calls, "kept")->recordUpdates = false;
    // Created last but destroyed first, so the order checked below comes from the scene and not
    // from the time of creation.
    DontDestroyOnLoad(kept);
    Take();
    engine.reset();
    EXPECT_THAT(Take(), ElementsAre("kept.OnDisable", "kept.OnDestroy", "a.OnDisable", "a.OnDestroy"))
        << "the persistent scene goes first, then loaded scenes";
    EXPECT_TRUE(true);
}

TEST_F(LifecycleTest, ExceptionInAHookIsReportedAndTheFrameGoesOn) {
    std::vector<std::string> reports;
    engine->SetExceptionReporter([&](std::exception_ptr e, const std::string& where) {
        try {
            // An exception_ptr cannot be read directly; throwing it again gives access to the
            // message.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reports.push_back(where + ": " + ex.what());
        }
    });
    // Created before "good", so its Update throws first and the count at the end shows that the
    // loop went on.
    Probe* bad = MakeNode("bad")->AddComponent<Probe>(&calls, "bad");
    bad->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    Probe* good = MakeNode("good")->AddComponent<Probe>(&calls, "good");
    good->recordUpdates = false;
    Step();
    EXPECT_THAT(reports, ElementsAre("Update of Probe on 'bad': boom"));
    EXPECT_EQ(good->updates, 1);
}

// With no reporter set, the exception goes to the log as an error that names the hook, the type
// and the node. The probe gets a null list, as nothing is read from it here.
TEST_F(LifecycleTest, DefaultReporterLogsWhatAndWhere) {
    Probe* bad = MakeNode("bad")->AddComponent<Probe>(nullptr, "bad");
    bad->onStart = [](Probe&) { throw std::runtime_error("no data"); };
    Step();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Exception in Start of Probe on 'bad': no data"));
}

TEST_F(LifecycleTest, PauseReachesActiveComponentsOnce) {
    MakeNode("n")->AddComponent<Probe>(&calls, "a");
    Node* off = MakeNode("off");
    off->AddComponent<Probe>(&calls, "off");
    off->SetActive(false);
    Take();
    engine->SetApplicationPaused(true);
    // Repeating the current state calls nothing, so two pauses and one resume give two entries.
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    EXPECT_THAT(Take(), ElementsAre("a.Pause", "a.Resume"));
}
