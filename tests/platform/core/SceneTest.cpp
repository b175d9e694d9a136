/*
 * Loads, activates and unloads scenes in an engine that is stepped by hand, and checks which calls
 * come in which order. Probes that are given the shared calls list write their lifecycle calls
 * into it, next to markers from the scene builders and the scene manager's events. Take() hands
 * over that list and empties it, so each comparison covers only what happened since the last one.
 * Later tests look at which components can be found, and at which nodes and routines outlive a
 * scene change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"
#include "support/EngineFixture.h"

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
class SceneTest : public EngineFixture {
public:
    std::vector<std::string> calls;
    // The exchange leaves an empty list behind, so a call that is not taken here turns up in the
    // next comparison.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    void SetUp() override {
        EngineFixture::SetUp();
        // The builder runs at load time, not here. It pushes "built" after adding its components,
        // so a log with "built" ahead of "stage.Awake" shows that adding a component to a scene
        // under construction does not wake it.
        scenes().Register("Chapter", "Scenes/Chapter", [this](Scene& s) {
            Node* root = s.CreateRoot("stage");
            Probe* p = root->AddComponent<Probe>(&calls, "stage");
            // Update calls would add an entry in every frame and upset the exact lists below.
            p->recordUpdates = false;
            root->CreateChild("bubble")->AddComponent<Probe>(&calls, "bubble")->recordUpdates = false;
            calls.push_back("built");
        });
        scenes().Register("Wardrobe", "Scenes/Wardrobe", [this](Scene& s) {
            s.CreateRoot("wardrobe")->AddComponent<Probe>(&calls, "wardrobe")->recordUpdates = false;
        });
        scenes().sceneLoaded.Add([this](Scene* s, LoadSceneMode) { calls.push_back("loaded:" + s->name()); });
        scenes().sceneUnloaded.Add([this](Scene* s) { calls.push_back("unloaded:" + s->name()); });
        Probe* p = MakeNode("home")->AddComponent<Probe>(&calls, "home");
        p->recordUpdates = false;
        // Lets home go through its first frame, then drops what it logged, so that each test's log
        // starts with its own actions.
        Step();
        Take();
    }
};
}  // namespace

TEST_F(SceneTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    AsyncOperationPtr op = scenes().LoadSceneAsync("Chapter");
    // Has to be set before the first Step that could activate: left alone, a load activates in its
    // second frame.
    op->SetAllowSceneActivation(false);
    op->completed.Add([this](AsyncOperation*) { calls.push_back("completed"); });
    // The operation has its scene from the start, but the scene is not loaded, nor found by name,
    // until it is activated.
    ASSERT_NE(op->scene(), nullptr);
    EXPECT_FALSE(op->scene()->isLoaded());
    std::vector<float> progress;
    for (int i = 0; i < 4; ++i) {
        Step();
        progress.push_back(op->progress());
    }
    // The first frame gives 0.5 and the second 0.9. From there the load waits, however many frames
    // pass.
    EXPECT_THAT(progress, ElementsAre(0.5f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    EXPECT_THAT(Take(), ElementsAre("built")) << "nothing wakes before activation";
    EXPECT_EQ(scenes().GetSceneByName("Chapter"), nullptr);

    op->SetAllowSceneActivation(true);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    Scene* chapter = scenes().GetActiveScene();
    EXPECT_EQ(chapter, op->scene());
    EXPECT_EQ(chapter->name(), "Chapter");
    EXPECT_EQ(chapter->path(), "Scenes/Chapter");
    EXPECT_TRUE(chapter->isLoaded());
    EXPECT_EQ(scenes().sceneCount(), 1);
    // The old scene is disabled and reported unloaded before the new one wakes, parent ahead of
    // child. The operation's own callback comes before sceneLoaded. Start follows in the same
    // frame, and home is destroyed only at the end of it.
    EXPECT_THAT(Take(), ElementsAre("home.OnDisable", "unloaded:Test", "stage.Awake", "stage.OnEnable",
                                    "bubble.Awake", "bubble.OnEnable", "completed", "loaded:Chapter", "stage.Start",
                                    "bubble.Start", "home.OnDestroy"));
    ASSERT_EQ(chapter->GetRootNodes().size(), 1u);
    EXPECT_EQ(chapter->FindRoot("stage")->Find("bubble")->name(), "bubble");
}

TEST_F(SceneTest, SyncLoadAndAdditiveLoadAndUnload) {
    Scene* chapter = scenes().LoadScene("Chapter");
    // All this happens inside LoadScene, without a Step. The Start calls and home.OnDestroy are
    // missing because they wait for the next frame, which the Step below runs and Take() clears
    // away.
    EXPECT_THAT(Take(), ElementsAre("built", "home.OnDisable", "unloaded:Test", "stage.Awake", "stage.OnEnable",
                                    "bubble.Awake", "bubble.OnEnable", "loaded:Chapter"));
    Step();
    Take();
    AsyncOperationPtr add = scenes().LoadSceneAsync("Wardrobe", LoadSceneMode::Additive);
    // One frame to build and one to activate, as nothing holds the activation back.
    Step(2);
    EXPECT_TRUE(add->isDone());
    EXPECT_EQ(scenes().sceneCount(), 2);
    EXPECT_EQ(scenes().GetActiveScene(), chapter) << "an additive load keeps the active scene";
    Scene* wardrobe = add->scene();
    EXPECT_TRUE(scenes().SetActiveScene(wardrobe));
    // New nodes go to the active scene, so this shows that SetActiveScene took effect.
    EXPECT_EQ(CreateNode("made")->scene(), wardrobe);
    Take();

    AsyncOperationPtr unload = scenes().UnloadSceneAsync(wardrobe);
    ASSERT_NE(unload, nullptr);
    // The unload is only asked for here; disabling, the event and the destruction all follow in
    // the next Step.
    EXPECT_FALSE(unload->isDone());
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_THAT(Take(), ElementsAre("wardrobe.OnDisable", "unloaded:Wardrobe", "wardrobe.OnDestroy"));
    // The scene that went was the active one, so the remaining scene takes over.
    EXPECT_EQ(scenes().GetActiveScene(), chapter);
    EXPECT_EQ(scenes().sceneCount(), 1);
    EXPECT_EQ(scenes().UnloadSceneAsync(wardrobe), nullptr) << "no longer loaded";
}

TEST_F(SceneTest, PersistentNodesSurviveSingleLoadsAndAreFoundFirst) {
    Node* keeper = MakeNode("keeper");
    Probe* kept = keeper->AddComponent<Probe>(&calls, "kept");
    DontDestroyOnLoad(keeper->CreateChild("inner"));  // moves the whole root
    EXPECT_EQ(keeper->scene(), &scenes().persistentScene());
    // Asks later whether the probe still exists without touching the probe itself, which a plain
    // pointer could not do.
    Ref<Probe> keptRef(kept);
    scenes().LoadScene("Chapter");
    Step();
    EXPECT_TRUE(keptRef.Exists());
    std::vector<Probe*> found = FindObjectsOfType<Probe>();
    // kept, stage and bubble; home went with the old scene. The persistent scene is searched
    // first, so kept leads the list and is also the single result below.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], kept);
    EXPECT_EQ(FindObjectOfType<Probe>(), kept);
}

TEST_F(SceneTest, UnregisteredSceneIsReportedAndChangesNothing) {
    // The direct load answers with null, but the async one returns an operation that is already
    // done and has no scene, so code waiting on it does not hang.
    EXPECT_EQ(scenes().LoadScene("Nowhere"), nullptr);
    AsyncOperationPtr op = scenes().LoadSceneAsync("Nowhere");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone()) << "waiters go on";
    EXPECT_EQ(op->scene(), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it has not been registered"));
    EXPECT_EQ(scenes().GetActiveScene(), scene);
}

// Uses no fixture, since the fixture would bring a scene of its own. The first node has the scene
// made for it, and that scene becomes the active one.
TEST(SceneManagerStart, CreateNodeWithoutAnySceneMakesUntitled) {
    Engine engine;
    Node* node = CreateNode("first");
    ASSERT_NE(node->scene(), nullptr);
    EXPECT_EQ(node->scene()->name(), "Untitled");
    EXPECT_EQ(engine.scenes().GetActiveScene(), node->scene());
}

TEST_F(SceneTest, FindObjectsOfTypeIgnoresInactiveDisabledAndDestroyed) {
    Node* a = MakeNode("a");
    Probe* active = a->AddComponent<Probe>(nullptr, "active");
    a->AddComponent<Probe>(nullptr, "disabled")->SetEnabled(false);
    Node* off = MakeNode("off");
    off->AddComponent<Probe>(nullptr, "off");
    off->SetActive(false);
    Node* parentOff = MakeNode("parentOff");
    parentOff->CreateChild("child")->AddComponent<Probe>(nullptr, "child");
    parentOff->SetActive(false);
    // No Step follows, so the component must drop out of the search as soon as Destroy is called,
    // not when it is freed.
    Destroy(MakeNode("dying")->AddComponent<Probe>(nullptr, "dying"));
    std::vector<Probe*> found = FindObjectsOfType<Probe>();
    EXPECT_EQ(found.size(), 2u);  // home and active
    EXPECT_EQ(found.back(), active);
    // Searching by the base class finds the same two, so the filters do not depend on the type
    // asked for.
    EXPECT_EQ(FindObjectsOfType<Component>().size(), 2u);
}

TEST_F(SceneTest, AwakeCanFindComponentsThatHaveNotWokenYet) {
    Probe* seen = nullptr;
    scenes().Register("Pair", "Scenes/Pair", [&](Scene& s) {
        Probe* first = s.CreateRoot("first")->AddComponent<Probe>(nullptr, "first");
        first->onAwake = [&](Probe& self) {
            // Runs inside first's Awake, before second has had its own. It finds second only
            // because the whole scene goes live before any of it wakes.
            for (Probe* p : FindObjectsOfType<Probe>())
                if (p != &self && p->node().name() == "second") seen = p;
        };
        s.CreateRoot("second")->AddComponent<Probe>(nullptr, "second");
    });
    scenes().LoadScene("Pair", LoadSceneMode::Additive);
    ASSERT_NE(seen, nullptr) << "a scene's components are live together once it activates";
}

TEST_F(SceneTest, RoutinesEndWithTheirSceneButSurviveOnPersistentNodes) {
    // Waits before it counts, so starting it adds nothing and each frame adds one. The counter
    // comes in as a parameter, which the coroutine's frame keeps; a capture would stay in the
    // lambda object.
    auto ticker = [](int* n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++*n;
        }
    };
    int sceneTicks = 0, keptTicks = 0;
    Probe* inScene = MakeNode("local")->AddComponent<Probe>(nullptr, "local");
    Node* keeper = MakeNode("keeper");
    Probe* kept = keeper->AddComponent<Probe>(nullptr, "kept");
    DontDestroyOnLoad(keeper);
    inScene->StartCoroutine(ticker(&sceneTicks));
    RoutineHandle survivor = kept->StartCoroutine(ticker(&keptTicks));
    Step();
    AsyncOperationPtr op = scenes().LoadSceneAsync("Chapter");
    Step(4);
    EXPECT_TRUE(op->isDone());
    // One tick from the Step before the load and one from the load's first frame. In its second
    // frame the old scene goes before the routine can tick again. The persistent one ticks in all
    // 1 + 4 frames.
    EXPECT_EQ(sceneTicks, 2) << "stopped when the old scene went, at activation in the load's second frame";
    EXPECT_EQ(keptTicks, 5);
    EXPECT_TRUE(survivor.IsRunning());
}
