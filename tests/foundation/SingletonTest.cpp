/*
 * Covers the two ways of finding a single component, and Handed, which prefers a part given to it.
 * Singleton<T> searches the scene on request, caches what it finds and destroys surplus
 * components. SimpleSingleton keeps the first instance on a persistent node and removes the whole
 * node of a later one. The tests follow both through scene changes, quitting and a new engine, and
 * read the log to check what was reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/GeneralBlock.h"
#include "foundation/SimpleSingleton.h"
#include "foundation/Singleton.h"
#include "support/EngineFixture.h"

using platform::LogLevel;

class TestViewer : public platform::Component {};
class TestSoundPlayer : public platform::Component {};
namespace singleton_test {
// Sits in a named namespace so that the missing-component test can check that the reported type
// name keeps its qualifier.
class Router : public platform::Component {};
}  // namespace singleton_test

// Asks for itself while waking up, as a component that registers with its own locator would.
class SelfSeeker : public platform::Component {
public:
    SelfSeeker* seen = nullptr;
protected:
    // Awake runs inside AddComponent, before the caller has the pointer, so the locator has to
    // find a component that is still being added.
    void Awake() override { seen = Singleton<SelfSeeker>::Instance(); }
};

// Reads the locator while the application quits, as teardown code does.
class QuitProbe : public platform::Component {
public:
    // Static, so the test can read the result after Quit without touching the probe component
    // itself.
    static inline bool asked = false;
    static inline TestViewer* answer = nullptr;
protected:
    void OnApplicationQuit() override {
        asked = true;
        answer = Singleton<TestViewer>::Instance();
    }
};

class TestWallet : public SimpleSingleton<TestWallet> {
public:
    int crystals = 20;
};

class SingletonTest : public EngineFixture {
protected:
    // Registers and loads a scene whose roots each hold one component of T.
    template <class T>
    void LoadSceneWith(const std::string& name, int copies,
                       platform::LoadSceneMode mode = platform::LoadSceneMode::Single) {
        // The builder is stored and run when the scene loads, so it captures copies by value.
        scenes().Register(name, name, [copies](platform::Scene& s) {
            for (int i = 0; i < copies; ++i) s.CreateRoot("Holder" + std::to_string(i))->AddComponent<T>();
        });
        scenes().LoadScene(name, mode);
        Step();
    }
};

TEST_F(SingletonTest, QuittingReturnsNothingEvenWhenTheComponentExists) {
    MakeNode("Viewer")->AddComponent<TestViewer>();
    MakeNode("Probe")->AddComponent<QuitProbe>();
    // Shows that the component can be found before quitting, so that the null answer later comes
    // from the quit and not from a failed search.
    ASSERT_NE(Singleton<TestViewer>::Instance(), nullptr);
    QuitProbe::asked = false;
    // A marker that is only compared, never dereferenced. It differs from null, so the final check
    // proves that the probe really stored a null answer.
    QuitProbe::answer = reinterpret_cast<TestViewer*>(1);

    engine->Quit();

    EXPECT_TRUE(Singleton<>::Quitting());
    ASSERT_TRUE(QuitProbe::asked);
    EXPECT_EQ(QuitProbe::answer, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
        "[Singleton <TestViewer>] Instance will not be returned because app is quitting"));
}

TEST_F(SingletonTest, QuittingDoesNotCarryOverToTheNextRun) {
    engine->Quit();
    ASSERT_TRUE(Singleton<>::Quitting());
    // The old engine has to be gone before the next is built. Assigning directly would construct
    // the new one while the old one still existed.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    EXPECT_FALSE(Singleton<>::Quitting());
}

TEST_F(SingletonTest, SurplusComponentsAreDestroyedOnceAndTheFirstIsKept) {
    platform::Node* first = MakeNode("First");
    auto* kept = first->AddComponent<TestViewer>();
    platform::Node* second = MakeNode("Second");
    auto* surplus = second->AddComponent<TestViewer>();

    // This first request does the search and the clean-up: it keeps the first component and marks
    // the other for destruction. The surplus one is still attached until the next frame ends,
    // hence the Step before counting.
    EXPECT_EQ(Singleton<TestViewer>::Instance(), kept);
    EXPECT_TRUE(surplus->IsDestroying());
    const std::string warning = "[Singleton <TestViewer>] There should never be more than one instance";
    EXPECT_TRUE(log->Contains(LogLevel::Warning, warning));

    // With the log emptied, a second request has to stay silent, which shows that the surplus is
    // dealt with once and not on each call.
    log->Clear();
    EXPECT_EQ(Singleton<TestViewer>::Instance(), kept);
    EXPECT_EQ(log->entries().size(), 0u);

    Step();
    EXPECT_EQ(platform::FindObjectsOfType<TestViewer>().size(), 1u);
    EXPECT_EQ(second->GetComponent<TestViewer>(), nullptr);
    EXPECT_FALSE(second->IsDestroying()) << "only the component goes, not its node";
}

// A missing component is a wiring slip: reported with its type, nothing made up in its place,
// and nothing cached, so one added afterwards is found.
TEST_F(SingletonTest, MissingComponentIsReportedByTypeAndNothingIsCreated) {
    struct Case {
        // Wrapping each request in a function returning the base type lets one table cover
        // locators of different types.
        std::function<platform::Component*()> ask;
        std::string typeName;
    };
    const Case cases[] = {
        {[] { return Singleton<TestSoundPlayer>::Instance(); }, "TestSoundPlayer"},
        {[] { return Singleton<singleton_test::Router>::Instance(); }, "singleton_test::Router"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(c.ask(), nullptr);
        EXPECT_TRUE(log->Contains(LogLevel::Error,
            "[Singleton <" + c.typeName + ">] An instance is needed in the scene and no exists"));
    }
    EXPECT_EQ(scene->rootCount(), 0) << "no node was made for a missing component";

    auto* added = MakeNode("Sound")->AddComponent<TestSoundPlayer>();
    EXPECT_EQ(Singleton<TestSoundPlayer>::Instance(), added);
}

TEST_F(SingletonTest, AComponentAskingForItselfWhileWakingGetsItself) {
    SelfSeeker* added = MakeNode("Seeker")->AddComponent<SelfSeeker>();
    EXPECT_EQ(added->seen, added);
    EXPECT_EQ(Singleton<SelfSeeker>::Instance(), added);
}

TEST_F(SingletonTest, CacheIsRefilledFromTheNextSceneAfterItsComponentIsUnloaded) {
    LoadSceneWith<TestViewer>("Chapter_1", 1);
    TestViewer* old = Singleton<TestViewer>::Instance();
    ASSERT_NE(old, nullptr);
    // Taken while the component is alive, since the raw pointer says nothing about it once its
    // scene is unloaded.
    platform::Ref<TestViewer> oldRef(old);

    LoadSceneWith<TestViewer>("Chapter_2", 1);
    ASSERT_FALSE(oldRef.Exists());
    log->Clear();
    TestViewer* fresh = Singleton<TestViewer>::Instance();
    ASSERT_NE(fresh, nullptr);
    // Compares the scene's name and not the two addresses, because a new component may be given
    // the memory of the old one.
    EXPECT_EQ(fresh->node().scene()->name(), "Chapter_2");
    EXPECT_EQ(log->Count(LogLevel::Warning), 0u);
}

TEST_F(SingletonTest, ALaterSimpleSingletonDestroysItsOwnNodeAndTheFirstKeepsItsState) {
    platform::Node* firstNode = MakeNode("Wallet");
    auto* first = firstNode->AddComponent<TestWallet>();
    // Any value other than the default 20 would do. It tells the surviving wallet from a newcomer
    // that started afresh.
    first->crystals = 55;
    EXPECT_TRUE(firstNode->scene()->isPersistent());

    // The scene replaces the current one, yet the first wallet stays because its node is in the
    // persistent scene. The one built with Home then finds the place taken.
    LoadSceneWith<TestWallet>("Home", 1);

    EXPECT_EQ(TestWallet::Instance(), first);
    EXPECT_EQ(first->crystals, 55);
    const auto all = platform::FindObjectsOfType<TestWallet>();
    ASSERT_EQ(all.size(), 1u) << "the newcomer's node is gone";
    EXPECT_EQ(all[0], first);
}

TEST_F(SingletonTest, SimpleSingletonFindsAnUnregisteredOneOrReportsNone) {
    EXPECT_EQ(TestWallet::Instance(), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error,
        "[Singleton <TestWallet>] An instance is needed in the scene and no exists"));

    auto* block = MakeNode("Block")->AddComponent<GeneralBlock>();
    EXPECT_EQ(GeneralBlock::Instance(), block);
    EXPECT_TRUE(block->node().scene()->isPersistent());
}

// A handed part is the one used; unhanded, or gone, the user falls back to the locator of its
// kind: the scene locator for a scene component, the run's registration for a run-wide one.
TEST_F(SingletonTest, AHandedPartIsUsedAndWithoutOneTheLocatorOfItsKindAnswers) {
    auto* wallet = MakeNode("Wallet")->AddComponent<TestWallet>();
    Handed<TestWallet> unhandedWallet;
    EXPECT_FALSE(unhandedWallet.IsHanded());
    EXPECT_EQ(unhandedWallet.get(), wallet);

    auto* found = MakeNode("Viewer")->AddComponent<TestViewer>();
    auto* handedViewer = MakeNode("Other viewer")->AddComponent<TestViewer>();
    Handed<TestViewer> viewer;
    // No request has gone to the scene locator yet. One made now would keep the first viewer and
    // destroy this one as surplus, so get() has to return the handed part without asking it.
    viewer.Set(handedViewer);
    EXPECT_TRUE(viewer.IsHanded());
    EXPECT_EQ(viewer.get(), handedViewer);
    // Handed notices that its part is gone and stops counting as handed, so no reset is needed
    // before the locator answers with the first viewer.
    platform::Destroy(&handedViewer->node());
    Step();
    EXPECT_FALSE(viewer.IsHanded());
    EXPECT_EQ(viewer.get(), found);
}
