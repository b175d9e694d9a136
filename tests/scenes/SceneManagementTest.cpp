#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include "platform/core/RuntimeContext.h"
#include "scenes/MenuScreens.h"
#include "ui/DebugMenu.h"

#include <memory>
#include <string>
#include <vector>

#include "content/BookCatalogue.h"
#include "books/IPausableStory.h"
#include "books/LoadingPanel.h"
#include "books/SceneManagement.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "scenes/MenuLayer.h"
#include "scenes/PersistentLayer.h"
#include "scenes/SceneNames.h"
#include "stage/Fader.h"
#include "stage/MusicPlayer.h"
#include "support/EngineFixture.h"
#include "ui/HomeButton.h"
#include "ui/SceneLoaderButton.h"

using platform::Node;
using platform::Scene;

namespace {

const std::string kWardrobe(SceneNames::Customization);

// Chapters are counted from 0 but scenes are named from 1, so counter 0 opens Saga_1 and counter
// 2, the last, opens Saga_3. All three label slots name the same picture, so the label check does
// not depend on the language in use.
constexpr const char* kBooks = R"({
  "BookProgressData": { "SagaSlot": { "_key": "Book_1" } },
  "BookInformation": {
    "Saga": { "_bookName": "Saga", "_chapters": ["Saga_1", "Saga_2", "Saga_3"],
              "_startBuyedChapterNumber": 2, "_bookProgressData": "SagaSlot",
              "_loadingSprite": "Books/loading.png",
              "RU_EN_ESBookLabelSprites": ["Books/title.png", "Books/title.png", "Books/title.png"],
              "_nameKey": "B1" } } })";

// The story of a chapter scene, as the wardrobe sees it.
class StoryProbe : public platform::Component, public IPausableStory {
public:
    // Calls are counted instead of kept as a flag, so a story paused twice for one visit to the
    // wardrobe would show up as 2.
    void Pause() override { ++pauses; }
    void Unpause() override { ++unpauses; }
    int pauses = 0;
    int unpauses = 0;
};

// Holds what the tests share. The raw pointers are borrowed from nodes built in SetUp, and the
// tests read the fader and the panel through them after each frame. Since saga comes out of the
// catalogue, books has to stay alive as long as saga is used.
class SceneManagementTest : public EngineFixture {
protected:
    // The scenes are registered before the first load, and the menus, fader and flow exist before
    // home opens. A failed ASSERT in here makes the test body be skipped, so tests can use the
    // pointers without checking them again.
    void SetUp() override {
        EngineFixture::SetUp();
        // Home and wardrobe share nothing but a name pattern; chapters carry a story, a stage and
        // a root that starts hidden.
        scenes().Register("Home", "Scenes/Home", [](Scene& s) { s.CreateRoot("HomeBackdrop"); });
        scenes().Register(kWardrobe, std::string(SceneNames::CustomizationPath),
                          [](Scene& s) { s.CreateRoot("WardrobeRoot"); });
        for (const char* chapter : {"Saga_1", "Saga_2", "Saga_3"})
            scenes().Register(chapter, std::string("Scenes/Chapters/") + chapter, [](Scene& s) {
                s.CreateRoot("Story")->AddComponent<StoryProbe>();
                s.CreateRoot("Stage");
                // A root that is hidden from the start shows what coming back from the wardrobe
                // does to nodes it did not hide itself.
                s.CreateRoot("Extras")->SetActive(false);
            });

        menus = MenuLayer::Build(tempDir);
        fader = Fader::CreateLayer();
        flow = PersistentLayer::BuildSceneFlow(*scene);
        // The child names must match those BuildSceneFlow gives its nodes, since each result is
        // dereferenced at once.
        Node* panelNode = flow->node().FindChild("LoadingPanel");
        panel = panelNode->GetComponent<LoadingPanel>();
        panelGroup = panelNode->GetComponent<platform::CanvasGroup>();
        loadingImage = panelNode->FindChild("LoadingImage")->GetComponent<platform::Image>();
        slider = panelNode->FindChild("Progress")->GetComponent<platform::Slider>();
        labelImage = panelNode->FindChild("BookLabel")->GetComponent<platform::Image>();

        scenes().LoadScene("Home");
        menus.router->OpenHome();
        StepSeconds(1.1);  // the start-up fade clears

        // The book's pictures, under a content root of the test's own.
        std::filesystem::create_directories(tempDir / "Books");
        // Three bytes a pixel: 2 x 2 x 3 = 12 bytes, all set to 200.
        platform::PixelImage picture{2, 2, std::vector<uint8_t>(12, 200)};
        ASSERT_TRUE(picture.SavePNG(tempDir / "Books/loading.png"));
        ASSERT_TRUE(picture.SavePNG(tempDir / "Books/title.png"));
        // Both pictures are already on disk when the root moves here, so a lookup by a path such
        // as Books/title.png finds them.
        ASSERT_TRUE(platform::ContentRoot::Set(tempDir));

        std::vector<ContentProblem> problems;
        books = BookCatalogue::Parse(kBooks, "books.json", problems);
        // The message is evaluated only when the check fails, that is when problems holds an
        // entry, so front() is never called on an empty list.
        ASSERT_TRUE(problems.empty()) << problems.front().ToString();
        saga = books->FindBook("Saga");
        saga->LoadProgress();
    }

    // Gives an empty name when no scene is active, so a comparison fails with a readable message
    // instead of a crash.
    std::string Active() const {
        Scene* s = engine->scenes().GetActiveScene();
        return s ? s->name() : "";
    }
    // Steps until the condition holds (at most `limit` frames); false if it never did.
    template <class F>
    bool StepUntil(F condition, int limit = 600) {
        // The condition is tested before each step, so one that already holds costs no frame. It
        // is tested once more after the last step, so a change in frame 600 still counts.
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    // Only moves the counter forward, and the loop ends only once it gets there, so the number
    // must be 0, 1 or 2 and not below the current one. With the counter at 1, OpenChapter(2)
    // advances once and expects Saga_3. A failed ASSERT leaves this helper but not the test that
    // called it.
    void OpenChapter(int chapter) {
        while (saga->CurrentChapterNumber() < chapter) saga->UpdateChapterLevel();
        flow->LoadCurrentBookChapter(saga);
        // The flow raises the panel before it returns, so this wait cannot be met by the clear
        // screen from before the switch. The fader is waited for too, because it is still clearing
        // when the panel closes.
        ASSERT_TRUE(StepUntil([&] { return panelGroup->alpha() == 0 && fader->Alpha() == 0; }));
        ASSERT_EQ(Active(), "Saga_" + std::to_string(chapter + 1));
    }
    // Runs a fade-covered switch to its end: black, then clear again.
    void UntilClear() {
        // Black has to be seen first: the fader also reads 0 before the switch starts, and waiting
        // for 0 alone would return at once. This does not suit a chapter load, where the fader
        // turns black and starts clearing within one frame and may never read exactly 1 between
        // steps.
        ASSERT_TRUE(StepUntil([&] { return fader->Alpha() == 1; }));
        ASSERT_TRUE(StepUntil([&] { return fader->Alpha() == 0; }));
    }
    // Looks in the scene active at the time of the call. Roots of a chapter must therefore be
    // fetched before the wardrobe takes over as the active scene.
    Node* Root(const char* name) const { return engine->scenes().GetActiveScene()->FindRoot(name); }

    MenuLayer menus;
    Fader* fader = nullptr;
    SceneManagement* flow = nullptr;
    LoadingPanel* panel = nullptr;
    platform::CanvasGroup* panelGroup = nullptr;
    platform::Image* loadingImage = nullptr;
    platform::Image* labelImage = nullptr;
    platform::Slider* slider = nullptr;
    // Owns the catalogue for the length of the test.
    std::unique_ptr<BookCatalogue> books;
    BookInformation* saga = nullptr;
};

// Checks the state right after the call, before any frame has run, then follows the panel frame by
// frame until it closes.
TEST_F(SceneManagementTest, ChapterLoadsBehindTheLoadingPanel) {
    flow->LoadCurrentBookChapter(saga);
    // At once: the panel covers the screen with an empty bar, the menus are gone, no fade.
    EXPECT_EQ(panelGroup->alpha(), 1);
    EXPECT_TRUE(panelGroup->blocksRaycasts());
    EXPECT_EQ(slider->value(), 0);
    // Checked on its own because two failed loads could both be null and pass the comparison
    // below.
    EXPECT_NE(loadingImage->sprite(), nullptr);
    EXPECT_EQ(loadingImage->sprite(), platform::Texture::Load("Books/loading.png"));
    EXPECT_EQ(labelImage->sprite(), platform::Texture::Load("Books/title.png"));
    EXPECT_FALSE(menus.Shown(menus.mainMenu));
    EXPECT_FALSE(menus.Shown(menus.overlay));
    EXPECT_EQ(fader->Alpha(), 0);

    // The starting frame, for measuring how long the panel stays up and for giving up after 600
    // frames.
    const uint64_t opened = frame();
    std::vector<float> bar;
    float faderBeforeClose = -1;
    while (panelGroup->alpha() == 1 && frame() < opened + 600) {
        // Read before the step, so when the loop ends this holds the fade of the last frame in
        // which the panel still covered the screen.
        faderBeforeClose = fader->Alpha();
        Step();
        // Stores a value only when it differs from the one before, so a bar resting at 0 for many
        // frames adds a single entry.
        if (bar.empty() || bar.back() != slider->value()) bar.push_back(slider->value());
    }
    const uint64_t closed = frame();
    // 0.2 s before the bar first moves, 0.3 s after the load, at 60 frames a second.
    EXPECT_GE(closed - opened, 30u);
    // The bar goes from 0 straight to 0.9, with no value between and no 1 at the end.
    EXPECT_EQ(bar, (std::vector<float>{0.0f, 0.9f}));
    EXPECT_EQ(Active(), "Saga_1");
    EXPECT_FALSE(panelGroup->blocksRaycasts());
    // It closed in the frame the screen turned black, and the black is already clearing.
    EXPECT_EQ(faderBeforeClose, 0);
    // One frame of clearing has already run, so the fade is a little under 1. The next step must
    // lower it further, which shows that it is moving and not stuck.
    const float closingFade = fader->Alpha();
    EXPECT_GT(closingFade, 0.95f);
    EXPECT_LT(closingFade, 1);
    Step();
    EXPECT_LT(fader->Alpha(), closingFade);
}

// Leaving a scene never stops its music dead (a click): the music fades out, and the scene is
// only let go once it is silent.
TEST_F(SceneManagementTest, TheMusicOfTheSceneLeftFadesOutBeforeItGoes) {
    platform::AudioSystem audio(platform::AudioMode::Headless);
    AudioFixture::WriteWav(tempDir / "Audio/theme.wav", 8000, 1, 80000);
    struct Case {
        const char* name;
        std::function<void()> leave;
        const char* arrives;
    };
    // The cases depend on their order: the second leaves Saga_1, the scene in which the first one
    // ended.
    const Case cases[] = {
        {"home into a chapter", [&] { flow->LoadCurrentBookChapter(saga); }, "Saga_1"},
        {"a chapter back home", [&] { flow->LoadHomeScene(); }, "Home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = MakeNode("Music");
        auto* player = node->AddComponent<MusicPlayer>();
        player->_activeSource = node->AddComponent<platform::AudioSource>();
        player->_bufferSource = node->AddComponent<platform::AudioSource>();
        player->Play("theme");
        // Long enough for the music to reach full volume, which the asserts below confirm. A fade
        // measured from a lower start would prove less.
        StepSeconds(1.2);
        // The source is destroyed during the switch, so it is held through a reference that can
        // tell, by Exists(), when it is gone. The plain pointers above cannot be asked.
        platform::Ref<platform::AudioSource> source = player->_activeSource;
        ASSERT_TRUE(source->isPlaying());
        ASSERT_EQ(source->volume(), 1);

        c.leave();
        std::vector<float> heard;
        for (int i = 0; i < 600 && source.Exists(); ++i) {
            // Sampled before the step, so the last entry is the volume in the last frame the
            // source existed. A source that has stopped counts as silent, whatever its volume
            // says.
            heard.push_back(source->isPlaying() ? source->volume() : 0);
            Step();
        }
        ASSERT_FALSE(source.Exists()) << "the scene was left";
        // Lets the switch finish, so the next case starts from a settled scene and a clear screen.
        EXPECT_TRUE(StepUntil([&] { return Active() == c.arrives && fader->Alpha() == 0; }));
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard.back(), 0) << "silent before the scene went";
        // Sorted upwards when read backwards means never rising when read forwards: 1, 0.5, 0
        // passes, and 1, 0.5, 0.6, 0 does not.
        EXPECT_TRUE(std::is_sorted(heard.rbegin(), heard.rend())) << "never louder again";
        // Full volume and silence are left out of the count, so a sudden cut scores 0. Twenty
        // frames are a third of a second.
        EXPECT_GE(std::count_if(heard.begin(), heard.end(), [](float v) { return v > 0 && v < 1; }), 20)
            << "a fade of many frames, not a cut";
    }
}

TEST_F(SceneManagementTest, FinishedChapterAdvancesTheBookAndOpensTheRewardWhileBlack) {
    // The chapter number to open, and the counter expected once it has been finished.
    struct Case {
        int chapter;
        int after;
    };
    for (const Case c : {Case{0, 1}, Case{2, 2}}) {  // the last chapter stays the last
        SCOPED_TRACE(c.chapter);
        OpenChapter(c.chapter);
        menus.bookPanel->OpenDefault(saga);  // as the book panel did before the chapter
        // With all menus closed here, a book panel shown at the end must have been opened by the
        // finish itself.
        menus.router->CloseAllMenus();

        // No fade has this value, so the check below fails if the panel never opens.
        float faderWhenOpened = -1;
        std::string sceneWhenOpened;
        // Connected after the OpenDefault above, so that opening is not recorded. The handler
        // writes to locals of this round, and the connection is cut before they are checked.
        platform::ScopedConnection opened = menus.bookPanel->Opened.Connect([&] {
            faderWhenOpened = fader->Alpha();
            sceneWhenOpened = Active();
        });
        flow->LoadHomeChapterFinished();
        UntilClear();
        opened.Disconnect();

        EXPECT_EQ(saga->CurrentChapterNumber(), c.after);
        EXPECT_EQ(flow->CurrentBook(), saga);
        EXPECT_EQ(faderWhenOpened, 1);
        // The panel opens while the finished chapter is still the active scene, so the reward is
        // in place before home appears.
        EXPECT_EQ(sceneWhenOpened, "Saga_" + std::to_string(c.chapter + 1));
        EXPECT_EQ(Active(), "Home");
        EXPECT_TRUE(menus.Shown(menus.bookPanel));
        EXPECT_TRUE(menus.chapterFinishPopup->activeInHierarchy());
        EXPECT_EQ(menus.popups->OfferedChapterReward(), 6);
        EXPECT_EQ(menus.BottomHeight(), 480);
    }
}

// The last chapter's saved place stays at its end, so reopening it and tapping once ends it
// again: that ending must not pay a second time, and the reopened book shows itself finished.
TEST_F(SceneManagementTest, TheLastChapterPaysOncePerReadingAndAFinishedBookOpensFinished) {
    // Plays the last chapter to its end and tells whether a reward was offered.
    auto endLastChapter = [&] {
        OpenChapter(2);
        menus.router->CloseAllMenus();
        flow->LoadHomeChapterFinished();
        UntilClear();
        // Read before the clean-up below. The popup is then hidden by hand, as one left active
        // would make the next call report a reward that was not given.
        const bool offered = menus.chapterFinishPopup->activeInHierarchy();
        menus.router->CloseAllMenus();
        menus.chapterFinishPopup->SetActive(false);
        return offered;
    };
    // The home button lets go of the book; an ending that comes after it advances nothing and
    // so pays nothing, or the same reading would pay again.
    OpenChapter(0);
    flow->LoadHomeScene();
    // Called with no frame between, while the switch home is still under way. UntilClear could
    // return after the first of the two fades, hence the fixed number of steps.
    flow->LoadHomeChapterFinished();
    Step(300);  // both switches run to their end
    ASSERT_EQ(Active(), "Home");
    EXPECT_FALSE(menus.chapterFinishPopup->activeInHierarchy());
    EXPECT_EQ(saga->CurrentChapterNumber(), 0);

    EXPECT_TRUE(endLastChapter());
    EXPECT_TRUE(saga->IsFinished());
    EXPECT_FALSE(endLastChapter()) << "a finished book ended again pays again";


    // Read again from the store, as the next start does; the carousel opens it finished.
    BookInformation* reopened = saga;
    // The same object as saga, filled again from the store, so what follows depends on the finish
    // having been saved and not just remembered.
    reopened->LoadProgress();
    ASSERT_TRUE(reopened->IsFinished());
    menus.bookPanel->OpenDefault(reopened);
    EXPECT_TRUE(menus.bookPanel->ShowsFinishedLayout());
    EXPECT_FALSE(menus.bookPanel->OpenNextChapterButton()->node().activeSelf());

    // A restart begins a new reading, which earns its reward again.
    reopened->Restart();
    EXPECT_FALSE(reopened->IsFinished());
    // The stored mark is removed altogether, so a later load finds no trace of the finished
    // reading.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(StoredKeys::BookFinished.For("Saga")));
    menus.bookPanel->OpenDefault(reopened);
    EXPECT_FALSE(menus.bookPanel->ShowsFinishedLayout());
    EXPECT_TRUE(endLastChapter());
}

TEST_F(SceneManagementTest, DebugFinishEndsTheChapterAsARealEndDoesAndTheLastChapterKeepsItsNumber) {
    Velmora2::UI::DebugMenu* debug = MenuScreens::BuildDebug(*menus.root);
    Node* layer = menus.root->FindChild(MenuScreens::DebugNode);
    // Gives null when the panel has no button of that name, while the layer, menu and panel above
    // it must exist.
    auto button = [&](const char* name) {
        Node* node = layer->FindChild("DebugMenu")->FindChild("DebugPanel")->FindChild(name);
        return node ? node->GetComponent<platform::Button>() : nullptr;
    };
    for (const auto& [chapter, after] : {std::pair{0, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(chapter);
        OpenChapter(chapter);
        menus.bookPanel->OpenDefault(saga);
        menus.router->CloseAllMenus();
        // In the second round this also shows that the finish of the first one left the debug menu
        // closed.
        ASSERT_FALSE(debug->node().activeInHierarchy());
        layer->FindChild("OpenDebugMenuButton")->GetComponent<platform::Button>()->Click();
        ASSERT_TRUE(debug->node().activeInHierarchy());
        ASSERT_TRUE(button("FinishChapter")->node().activeInHierarchy());

        button("FinishChapter")->Click();
        UntilClear();

        // The same results as a real chapter end, so a change to what a finish does has to be made
        // in both tests.
        EXPECT_FALSE(debug->node().activeInHierarchy());
        EXPECT_EQ(Active(), "Home");
        EXPECT_EQ(saga->CurrentChapterNumber(), after);
        EXPECT_TRUE(menus.Shown(menus.bookPanel));
        EXPECT_TRUE(menus.chapterFinishPopup->activeInHierarchy());
        EXPECT_EQ(menus.popups->OfferedChapterReward(), 6);
    }
}

TEST_F(SceneManagementTest, TheDebugButtonWithNoDebugMenuLoadedOnlyWarns) {
    // BuildDebug is not called in this test, so the button has no menu to open.
    Node* node = Root("HomeBackdrop")->CreateChild("OpenDebug");
    auto* click = node->AddComponent<platform::Button>();
    node->AddComponent<Velmora2::UI::OpenDebugMenuButton>();
    Step();
    click->Click();
    EXPECT_TRUE(log->Contains(platform::LogLevel::Warning, "OpenDebugMenuButton: no debug menu is loaded"));
}

TEST(DebugMenuShown, InADebugBuildAlwaysInAReleaseBuildOnlyWhenAsked) {
    platform::RuntimeContext context;
#ifdef NDEBUG
    EXPECT_FALSE(Velmora2::UI::DebugMenu::ShownInThisRun());
#else
    EXPECT_TRUE(Velmora2::UI::DebugMenu::ShownInThisRun());
#endif
    // Tells something new only in a release build, as a debug build already passed the same check
    // above.
    Velmora2::UI::DebugMenu::SetAskedForThisRun(true);
    EXPECT_TRUE(Velmora2::UI::DebugMenu::ShownInThisRun());
}

TEST_F(SceneManagementTest, HomeButtonKeepsTheChapterCounter) {
    OpenChapter(1);
    Node* buttonNode = Root("Stage")->CreateChild("HomeButton");
    auto* button = buttonNode->AddComponent<platform::Button>();
    buttonNode->AddComponent<Velmora2::UI::HomeButton>();
    Step();

    button->Click();
    UntilClear();

    EXPECT_EQ(Active(), "Home");
    // Going home is not finishing: the counter stays at 1, so the same chapter opens next time.
    EXPECT_EQ(saga->CurrentChapterNumber(), 1);
    EXPECT_EQ(flow->CurrentBook(), nullptr);
    EXPECT_TRUE(log->Contains(platform::LogLevel::Info, "testLoadHome"));
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_FALSE(menus.Shown(menus.bookPanel));
    // With no book any more, a finish from home advances nothing.
    flow->LoadHomeChapterFinished();
    UntilClear();
    EXPECT_EQ(saga->CurrentChapterNumber(), 1);
}

TEST_F(SceneManagementTest, WardrobeOverHomeClosesTheMenusAndReopensHome) {
    // Leaves a menu other than the main panel open, so the return can show that home opens afresh
    // and not on the shop.
    menus.router->OpenShopMenu(Velmora2::UI::OpenedShopTab::Crystals, false);
    flow->LoadCustomizationAdditive();
    EXPECT_TRUE(menus.Shown(menus.shop));  // nothing changes before the screen is black
    UntilClear();

    EXPECT_TRUE(log->Contains(platform::LogLevel::Info, "home scene"));
    EXPECT_EQ(Active(), kWardrobe);
    EXPECT_FALSE(menus.Shown(menus.mainMenu));
    EXPECT_FALSE(menus.Shown(menus.shop));
    EXPECT_FALSE(menus.Shown(menus.overlay));
    // Home stays loaded beneath the wardrobe with its root switched off, so it is found by name
    // although it is no longer active.
    EXPECT_FALSE(engine->scenes().GetSceneByName("Home")->FindRoot("HomeBackdrop")->activeSelf());

    flow->UnloadCustomization();
    UntilClear();

    EXPECT_EQ(engine->scenes().GetSceneByName(kWardrobe), nullptr);
    EXPECT_EQ(Active(), "Home");
    EXPECT_TRUE(Root("HomeBackdrop")->activeSelf());
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_TRUE(menus.Shown(menus.overlay));
    EXPECT_FALSE(menus.Shown(menus.shop));
}

TEST_F(SceneManagementTest, WardrobeOverAChapterPausesTheStoryAndHidesTheRest) {
    OpenChapter(0);
    // Fetched while the chapter is active. The pointers stay good through the visit because the
    // wardrobe is loaded on top and the chapter is not unloaded.
    auto* story = Root("Story")->GetComponent<StoryProbe>();
    Node* stage = Root("Stage");
    Node* extras = Root("Extras");
    menus.router->OpenSettingsPlaymode();  // the menus are not the wardrobe's business here

    flow->LoadCustomizationAdditive();
    EXPECT_EQ(Active(), "Saga_1");
    UntilClear();

    EXPECT_EQ(Active(), kWardrobe);
    EXPECT_EQ(story->pauses, 1);
    // The story's root is paused but stays active, while the other roots are hidden.
    EXPECT_TRUE(story->node().activeSelf());
    EXPECT_FALSE(stage->activeSelf());
    EXPECT_FALSE(extras->activeSelf());
    EXPECT_TRUE(menus.Shown(menus.settings));

    flow->UnloadCustomization();
    UntilClear();

    EXPECT_EQ(Active(), "Saga_1");
    EXPECT_EQ(story->unpauses, 1);
    EXPECT_TRUE(stage->activeSelf());
    EXPECT_TRUE(extras->activeSelf());  // shown after the wardrobe even if hidden before
    EXPECT_TRUE(menus.Shown(menus.settings));
    // The wardrobe test over home expects this line, so its absence shows that the chapter was not
    // treated as home.
    EXPECT_FALSE(log->Contains(platform::LogLevel::Info, "home scene"));
}

TEST_F(SceneManagementTest, MissingScenesLeaveThePlayerSomewhere) {
    // A chapter that was never registered: the menus come back instead of an empty home.
    flow->StartCoroutine(flow->LoadChapterSceneAsync("Nowhere", nullptr, nullptr, 0));
    // Closed by hand after the load has begun, so the main panel seen below was brought back by
    // the failed load.
    menus.router->CloseAllMenus();
    ASSERT_TRUE(StepUntil([&] { return panelGroup->alpha() == 0; }));
    EXPECT_EQ(Active(), "Home");
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_TRUE(log->Contains(platform::LogLevel::Error,
                              "Chapter scene 'Nowhere' could not be loaded; back to the home menu"));

    // A wardrobe that cannot load: the scene beneath wakes again.
    flow->SetScenes({"Home", "Scenes/Home"}, {"Nowhere", "Scenes/Nowhere"});
    flow->LoadCustomizationAdditive();
    // The fade runs to black and back even though the load fails, so the player is not left on a
    // black screen.
    UntilClear();
    EXPECT_EQ(Active(), "Home");
    EXPECT_TRUE(Root("HomeBackdrop")->activeSelf());
    EXPECT_TRUE(menus.Shown(menus.mainPanel));
    EXPECT_TRUE(log->Contains(platform::LogLevel::Error,
                              "Wardrobe scene 'Nowhere' could not be loaded; staying on the scene beneath"));
}

TEST_F(SceneManagementTest, SceneLoaderButtonClosesMenusAndLoadsItsScene) {
    Node* buttonNode = MakeNode("Loader");
    auto* button = buttonNode->AddComponent<platform::Button>();
    buttonNode->AddComponent<Velmora2::UI::SceneLoaderButton>()->SetTargetScene({"Saga_2", "Scenes/Chapters/Saga_2"});
    Step();
    button->Click();
    // This button closes the menus at the click, whereas the wardrobe leaves them up until the
    // screen is black.
    EXPECT_FALSE(menus.Shown(menus.mainMenu));
    UntilClear();
    EXPECT_EQ(Active(), "Saga_2");
}

}  // namespace
