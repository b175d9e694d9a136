/*
 * Plays small chapters, written as JSON text, on the stage of ChapterFixture and checks which
 * parts run, in what order, and what progress is stored. Plain, Choice and Content compose the
 * text; Build loads it, looks up the listed parts and sets up the stage. A test then steps or taps
 * until a phrase or the choice buttons appear. Texts reported by UnitReaded collect in reads, the
 * record of what was played, while Index, ListedParts and SavedPart show the toggler's position,
 * its list and the store. Tests about resuming fill the store with Saved before they call Build.
 */
#include "scenes/ChapterStage.h"
#include "books/SceneManagement.h"
#include "platform/core/Button.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Dropdown.h"
#include "scenes/MenuLayer.h"
#include "stage/Fader.h"
#include "story/LoadPart.h"
#include "scenes/PersistentLayer.h"

using platform::LogLevel;
using platform::PlayerPrefs;

namespace {

// A part of one plain unit whose phrase reads as the capitalised `word`.
std::string Plain(const std::string& name, const std::string& word, const std::string& extra = "") {
    // `extra` is pasted in front of "_units", so it must be empty or end in a comma, as
    // `"_forkData": "Knows", ` does. The result is one member of the StoryPart object, not a JSON
    // document of its own.
    return "\"" + name + "\": {" + extra + R"("_units": [{"LocalizationKeys": [")" + word + R"("], "Phrases": ["x"],
        "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]})";
}

// A choice part whose answers are `words` and whose next parts are `next`.
std::string Choice(const std::string& name, const std::vector<std::string>& words, const std::vector<std::string>& next) {
    std::string keys, phrases, parts;
    // Keys and phrases grow in the same pass, so the two arrays have equal length: {"yes", "no"}
    // gives `"yes", "no"` and `"x", "x"`. The conditional supplies the opening quote, with a comma
    // before it from the second word on.
    for (const auto& w : words) keys += (keys.empty() ? "\"" : ", \"") + w + "\"", phrases += phrases.empty() ? "\"x\"" : ", \"x\"";
    // `next` has its own loop because it may be shorter than `words`: three answers can share a
    // single next part.
    for (const auto& p : next) parts += (parts.empty() ? "\"" : ", \"") + p + "\"";
    return "\"" + name + R"(": {"_variable": true, "_units": [{"type": "VariantUnit", "LocalizationKeys": [)" + keys +
           "], \"Phrases\": [" + phrases + R"(], "_bgMoveData": {"_fixed": true}, "_nextParts": [)" + parts +
           R"(], "_lastUnitInPart": true}]})";
}

// `forks` goes in after the brace that closes StoryPart, so it must be empty or start with a
// comma, as `, "ForkPart": {...}` does.
std::string Content(const std::vector<std::string>& parts, const std::string& forks = "") {
    std::string json = R"({"StoryPart": {)";
    for (size_t i = 0; i < parts.size(); ++i) json += (i ? ", " : "") + parts[i];
    return json + "}" + forks + "}";
}

}  // namespace

// Base of the toggler tests. The stage is given plain pointers from FindPart, so the content they
// come from is kept as a member and not as a local of Build.
class StoryPartTogglerTest : public ChapterFixture {
public:
    // Call through ASSERT_NO_FATAL_FAILURE: refused content leaves no stage to play on.
    void Build(const std::string& json, const std::vector<std::string>& parts) {
        content = Load(json);
        ASSERT_TRUE(content);
        std::vector<const StoryPart*> list;
        for (const auto& name : parts) {
            // The order of `parts` is the order of play. A part that is in the JSON but not named
            // here stays out of the list, which the fork tests use for parts reached through a
            // fork alone. The check runs inside the loop so that a failure names the part that was
            // not found.
            list.push_back(content->FindPart(name));
            ASSERT_NE(list.back(), nullptr) << name;
        }
        BuildStage(list);
        // Attached before the test steps any frame, so the opening phrase is recorded too.
        reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
    }
    // What the player left behind in an earlier visit.
    void Saved(const std::string& scene, const std::string& part, const std::string& musicName) {
        // Writes the keys of book 1 straight into the store, before a stage exists. The chapter
        // under test goes by the scene name "Test"; a different `scene` stands for progress made
        // in another chapter.
        PlayerPrefs::SetString("Book_1_scene", scene);
        PlayerPrefs::SetString("Book_1", part);
        PlayerPrefs::SetString("Book_1_music", musicName);
    }
    std::string SavedPart() {
        std::string part;
        // The result of TryReadPart is dropped, so a failed read has to show up as a wrong name
        // where the caller compares it.
        progress.TryReadPart(part);
        return part;
    }
    // Copies the names out at the moment of the call. A choice strikes parts from the toggler's
    // list, so the result differs before and after one.
    std::vector<std::string> ListedParts() const {
        std::vector<std::string> names;
        for (const StoryPart* part : toggler->StoryParts()) names.push_back(part->name());
        return names;
    }
    // Taps on until the choice buttons are up, then clicks the one of `choice`.
    void Choose(size_t choice) {
        // The click goes to the button object itself, so no screen position is involved. The index
        // is checked first, since Buttons() holds just the answers now on offer.
        PlayUntil([&] { return !Buttons().empty(); });
        ASSERT_LT(choice, Buttons().size());
        ASSERT_TRUE(Buttons()[choice]->Button->Click());
    }

    std::shared_ptr<const StoryContent> content;
    // Phrases in the order they were read. The answers of a choice part do not appear here, so a
    // chapter of a phrase, a choice and a chosen part leaves two entries.
    std::vector<std::string> reads;
};

// The two ways a chapter can begin with no progress of its own.
struct FreshCase {
    const char* name;
    bool savedElsewhere;  // another chapter left progress behind; otherwise nothing was saved
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const FreshCase& c, std::ostream* os) { *os << c.name; }

class FreshChapter : public StoryPartTogglerTest, public ::testing::WithParamInterface<FreshCase> {};

TEST_P(FreshChapter, StartsAtTheFirstPartAndClearsTheOldProgress) {
    // "Third" is also a part of the chapter built below, so starting there would look plausible.
    // The scene name does not match, however, and that has to outweigh the part: play begins at
    // "One".
    if (GetParam().savedElsewhere) Saved("OtherChapter", "Third", "theme2");
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("First", "one"), Plain("Second", "two"), Plain("Third", "three")}),
                                  {"First", "Second", "Third"}));
    StepUntil([&] { return Shown() == "One"; });

    EXPECT_TRUE(log->Contains(LogLevel::Info, "New scene, load index = 0"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "load index = 0"));
    // Nothing was tapped, so exactly one phrase may have been read.
    EXPECT_EQ(reads, std::vector<std::string>{"One"});
    EXPECT_EQ(music->activeClip(), "") << "another chapter's music is not played";
    std::string scene, savedMusic;
    ASSERT_TRUE(progress.TryReadScene(scene));
    EXPECT_EQ(scene, "Test");
    EXPECT_EQ(SavedPart(), "First");
    ASSERT_TRUE(progress.TryReadMusic(savedMusic));
    EXPECT_EQ(savedMusic, "") << "cleared";
}

// The last argument turns a case into a test name. GoogleTest accepts only letters, digits and
// underscores there and wants the names unique within the suite.
INSTANTIATE_TEST_SUITE_P(Toggler, FreshChapter,
                         ::testing::Values(FreshCase{"NothingSaved", false}, FreshCase{"AnotherChapterSaved", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResumeCase {
    const char* name;
    const char* savedPart;
    // The text expected first, which is the capitalised word of the part and not the part's name.
    const char* firstRead;
    int index;
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class ResumedChapter : public StoryPartTogglerTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumedChapter, PlaysTheSavedMusicAndTheSavedPart) {
    // The saved scene is the one being played, so the chapter counts as resumed even when the
    // saved part is not in its list.
    Saved("Test", GetParam().savedPart, "theme2");
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("First", "one"), Plain("Second", "two"), Plain("Third", "three")}),
                                  {"First", "Second", "Third"}));
    // Waits for a read rather than for a given text, so a wrong starting part fails at the
    // comparison below instead of in the wait.
    StepUntil([&] { return !reads.empty(); });

    EXPECT_EQ(music->activeClip(), "theme2");
    EXPECT_EQ(reads, std::vector<std::string>{GetParam().firstRead});
    EXPECT_EQ(toggler->Index(), GetParam().index);
    EXPECT_EQ(teller->UnitIndex(), 0) << "the part plays from its first unit";
    // Holds for both cases. "Gone" is not found and play falls back to index 0, yet this is still
    // a resume: theme2 plays and stays stored, where a fresh chapter would have cleared it.
    EXPECT_FALSE(log->ContainsSubstring("New scene"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "load index = " + std::to_string(GetParam().index)));
    std::string savedMusic;
    ASSERT_TRUE(progress.TryReadMusic(savedMusic));
    EXPECT_EQ(savedMusic, "theme2") << "kept";
}

INSTANTIATE_TEST_SUITE_P(
    Toggler, ResumedChapter,
    ::testing::Values(ResumeCase{"AtTheSavedPart", "Third", "Three", 2},
                      // A part renamed or dropped since: the chapter starts over, music and all.
                      ResumeCase{"SavedPartNoLongerListed", "Gone", "One", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlternativeResumeCase {
    const char* savedPart;
    const char* played;
    // The toggler's list once the alternative that was not saved has been struck.
    std::vector<std::string> listedAfter;
};
void PrintTo(const AlternativeResumeCase& c, std::ostream* os) { *os << c.savedPart; }

class ResumedAtAlternative : public StoryPartTogglerTest, public ::testing::WithParamInterface<AlternativeResumeCase> {};

// A store written by another content version (or edited) names an alternative of a choice.
TEST_P(ResumedAtAlternative, PlaysItAsTheChoicesPickAndGoesOnAfterTheAlternatives) {
    // The list starts as Intro 0, Ask 1, A 2, B 3, After 4. Resuming at A strikes B behind it;
    // resuming at B strikes A in front of it, which moves B from 3 to 2. Either way the index is 2
    // and After follows at 3.
    Saved("Test", GetParam().savedPart, "theme2");
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("Intro", "one"), Choice("Ask", {"yes", "no"}, {"A", "B"}),
                                           Plain("A", "three"), Plain("B", "four"), Plain("After", "five")}),
                                  {"Intro", "Ask", "A", "B", "After"}));
    StepUntil([&] { return Shown() == GetParam().played; });
    EXPECT_EQ(music->activeClip(), "theme2");
    EXPECT_EQ(ListedParts(), GetParam().listedAfter);
    EXPECT_EQ(toggler->Index(), 2);

    PlayUntil([&] { return Shown() == "Five"; });
    EXPECT_EQ(reads, (std::vector<std::string>{GetParam().played, "Five"})) << "never both alternatives";
    EXPECT_EQ(SavedPart(), "After");
}

INSTANTIATE_TEST_SUITE_P(Toggler, ResumedAtAlternative,
                         ::testing::Values(AlternativeResumeCase{"A", "Three", {"Intro", "Ask", "A", "After"}},
                                           AlternativeResumeCase{"B", "Four", {"Intro", "Ask", "B", "After"}}),
                         [](const auto& info) { return std::string(info.param.savedPart); });

TEST_F(StoryPartTogglerTest, ResumingLogsThePartFoundAndSavesItAgain) {
    Saved("Test", "Second", "theme1");
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("First", "one"), Plain("Second", "two")}), {"First", "Second"}));
    // No tap is made, so "Two" appearing shows that the chapter opened at the second part.
    StepUntil([&] { return Shown() == "Two"; });
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Load Test = Test"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Load Second - scene Test"));
    EXPECT_EQ(SavedPart(), "Second");
}

TEST_F(StoryPartTogglerTest, PartsFollowEachOtherAndEachIsSaved) {
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("First", "one"), Plain("Second", "two"), Plain("Third", "three")}),
                                  {"First", "Second", "Third"}));
    // The store is sampled as each phrase appears. A single look at the end would see just "Third"
    // and miss a part that was never saved.
    std::vector<std::string> savedWhenShown;
    for (const char* word : {"One", "Two", "Three"}) {
        PlayUntil([&] { return Shown() == word; });
        savedWhenShown.push_back(SavedPart());
    }
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(savedWhenShown, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(toggler->Index(), 2);
}

struct ChoiceCase {
    const char* name;
    // Position among the buttons, which is also the position in the choice's next parts.
    size_t choice;
    const char* played;
    std::vector<std::string> listedAfter;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceIntoAlternative : public StoryPartTogglerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Intro, Warm-up, the choice at 2, its alternatives A and B at 3 and 4, then After at 5.
TEST_P(ChoiceIntoAlternative, PlaysTheChosenPartStrikesTheOtherAndGoesOnAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("Intro", "one"), Plain("WarmUp", "two"), Choice("Ask", {"yes", "no"}, {"A", "B"}),
                                           Plain("A", "three"), Plain("B", "four"), Plain("After", "five")}),
                                  {"Intro", "WarmUp", "Ask", "A", "B", "After"}));
    Choose(GetParam().choice);
    // Steps without tapping: the chosen part has to open from the click alone.
    StepUntil([&] { return Shown() == GetParam().played; });
    EXPECT_EQ(ListedParts(), GetParam().listedAfter);
    // A is at 3 already. B starts at 4 and moves to 3 when A is struck before it.
    EXPECT_EQ(toggler->Index(), 3) << "the chosen part now stands right after the choice";
    EXPECT_EQ(SavedPart(), "Ask") << "leaving during an alternative comes back to the choice";

    PlayUntil([&] { return Shown() == "Five"; });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", GetParam().played, "Five"}));
    EXPECT_EQ(SavedPart(), "After");
    // After began at 5 and stands at 4 now that one alternative is gone.
    EXPECT_EQ(toggler->Index(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Toggler, ChoiceIntoAlternative,
    ::testing::Values(ChoiceCase{"First", 0, "Three", {"Intro", "WarmUp", "Ask", "A", "After"}},
                      ChoiceCase{"Second", 1, "Four", {"Intro", "WarmUp", "Ask", "B", "After"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryPartTogglerTest, EveryChoiceOfASingleNextPartLeadsThereAndNothingIsStruck) {
    ASSERT_NO_FATAL_FAILURE(Build(Content({Choice("Ask", {"yes", "no", "maybe"}, {"X"}), Plain("X", "one"), Plain("After", "two")}),
                                  {"Ask", "X", "After"}));
    // The choice opens the chapter with no phrase before it, so a few frames without a tap bring
    // up its buttons.
    Step(3);
    ASSERT_EQ(Buttons().size(), 3u);
    // One variant per answer, although the three answers share one next part.
    EXPECT_EQ(toggler->VariablePartVariants().size(), 3u);
    // Index 2 lies past the end of the one-entry list of next parts and must still lead to X. With
    // no second alternative there is nothing to strike, so the list keeps its three parts.
    Choose(2);
    StepUntil([&] { return Shown() == "One"; });
    EXPECT_EQ(ListedParts(), (std::vector<std::string>{"Ask", "X", "After"}));
    PlayUntil([&] { return Shown() == "Two"; });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two"}));
}

// Fork values: every key the story remembers, never written, written 1 and written 0.
struct ForkCase {
    const char* key;
    int stored;  // -1: never written
    // The phrase of the part the fork resolves to: "One" for the first line, "Two" for the second.
    const char* resolved;
};
void PrintTo(const ForkCase& c, std::ostream* os) { *os << c.key << "=" << c.stored; }

class ChoiceLessFork : public StoryPartTogglerTest, public ::testing::WithParamInterface<ForkCase> {};

TEST_P(ChoiceLessFork, ResolvesByTheRememberedValueAndSavesTheListedPart) {
    // For -1 the key is left out of the store altogether, so that case tests the fork's behaviour
    // without a value and not a stored -1.
    if (GetParam().stored >= 0) PlayerPrefs::SetInt(GetParam().key, GetParam().stored);
    const std::string forks = std::string(R"(, "ForkPart": {"Fork": {"_key": ")") + GetParam().key +
                              R"(", "_firstLineFork": "FirstLine", "_secondLineFork": "SecondLine"}})";
    // Crossing has no units of its own, just a fork. FirstLine and SecondLine are in the content
    // but not in the list, so they can be reached only through it. A stored 1 picks FirstLine; 0
    // or no value picks SecondLine.
    ASSERT_NO_FATAL_FAILURE(Build(Content({R"("Crossing": {"_forkPart": "Fork"})", Plain("FirstLine", "one"),
                                           Plain("SecondLine", "two"), Plain("After", "three")},
                                          forks),
                                  {"Crossing", "After"}));
    StepUntil([&] { return !reads.empty(); });
    EXPECT_EQ(reads, std::vector<std::string>{GetParam().resolved});
    // The unlisted part that actually played is not what gets saved. A resume looks for the saved
    // name in the list, and there only Crossing can be found.
    EXPECT_EQ(SavedPart(), "Crossing");
    PlayUntil([&] { return Shown() == "Three"; });
    EXPECT_EQ(reads.size(), 2u) << "the resolved part is followed by the next listed one";
}

INSTANTIATE_TEST_SUITE_P(Forks, ChoiceLessFork,
                         ::testing::Values(ForkCase{"VanessaKnowsAboutKey", -1, "Two"},
                                           ForkCase{"VanessaKnowsAboutKey", 1, "One"},
                                           ForkCase{"VanessaKnowsAboutKey", 0, "Two"},
                                           ForkCase{"ExtinguisherVersusFight", -1, "Two"},
                                           ForkCase{"ExtinguisherVersusFight", 1, "One"},
                                           ForkCase{"DimitriyKnowsAboutVelmoraDreams", -1, "Two"},
                                           ForkCase{"DimitriyKnowsAboutVelmoraDreams", 1, "One"}),
                         [](const auto& info) {
                             // "unset" replaces -1 because a minus sign is not allowed in a
                             // GoogleTest name.
                             return std::string(info.param.key) + "_" +
                                    (info.param.stored < 0 ? "unset" : std::to_string(info.param.stored));
                         });

class ForkValueWritten : public StoryPartTogglerTest, public ::testing::WithParamInterface<const char*> {};

// Where the value is written: a listed part, a part that is itself a fork (the value is written
// before the fork is resolved), and a chosen alternative.
TEST_P(ForkValueWritten, SteersALaterFork) {
    const std::string key = GetParam();
    // Knows and Forgets write 1 and 0 under the same key, and Fork reads that key, so the last
    // write before a fork decides its line.
    const std::string forks = R"(, "ForkData": {"Knows": {"_key": ")" + key + R"(", "_value": 1}, "Forgets": {"_key": ")" + key +
                              R"(", "_value": 0}}, "ForkPart": {"Fork": {"_key": ")" + key +
                              R"(", "_firstLineFork": "Knew", "_secondLineFork": "Didnt"}})";
    // With the first answer taken, Learn writes 1 and reads "One"; SelfFork writes 0 and resolves
    // to Didnt, "Five"; Tell writes 1 and reads "Two"; Later resolves to Knew, "Four". Had
    // SelfFork resolved before writing, Learn's 1 would have given "Four" in second place.
    ASSERT_NO_FATAL_FAILURE(Build(
        Content({Plain("Learn", "one", R"("_forkData": "Knows", )"),
                 R"("SelfFork": {"_forkData": "Forgets", "_forkPart": "Fork"})",
                 Choice("Ask", {"yes", "no"}, {"Tell", "Hide"}), Plain("Tell", "two", R"("_forkData": "Knows", )"),
                 Plain("Hide", "three", R"("_forkData": "Forgets", )"), R"("Later": {"_forkPart": "Fork"})",
                 Plain("Knew", "four"), Plain("Didnt", "five")},
                forks),
        {"Learn", "SelfFork", "Ask", "Tell", "Hide", "Later"}));

    StepUntil([&] { return Shown() == "One"; });
    // The default of -1 tells a key that was never written from one holding 0.
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Save"));
    EXPECT_TRUE(log->ContainsSubstring("Set value 1 to " + key));

    // Waits for a number of reads, not a text, so a fork that takes the wrong line is reported by
    // the comparison that follows.
    PlayUntil([&] { return reads.size() == 2; });
    EXPECT_EQ(reads.back(), "Five") << "SelfFork wrote 0 before it was resolved";
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0);

    Choose(0);  // Tell writes 1 again
    PlayUntil([&] { return reads.size() == 4; });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Five", "Two", "Four"}));
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 1);
}

INSTANTIATE_TEST_SUITE_P(Forks, ForkValueWritten,
                         ::testing::Values("VanessaKnowsAboutKey", "ExtinguisherVersusFight", "DimitriyKnowsAboutVelmoraDreams"),
                         [](const auto& info) { return std::string(info.param); });

// The chapter end, with the scene flow, the fader and the menu layer as the game has them.
class ChapterEnd : public StoryPartTogglerTest {
public:
    void SetUp() override {
        // The fixture's own setup comes first, since the steps below work with its scenes, its
        // temporary directory and its scene.
        StoryPartTogglerTest::SetUp();
        scenes().Register("Home", "Scenes/Home", [](platform::Scene& s) { s.CreateRoot("HomeBackdrop"); });
        menus = MenuLayer::Build(tempDir / "content", false);  // menus closed over the chapter
        fader = Fader::CreateLayer();
        ASSERT_NE(fader, nullptr);
        flow = PersistentLayer::BuildSceneFlow(*scene);
        StepSeconds(1.1);  // the launch fade has cleared
    }
    std::string Active() { return scenes().GetActiveScene()->name(); }

    MenuLayer menus;
    Fader* fader = nullptr;
    SceneManagement* flow = nullptr;
};

TEST_F(ChapterEnd, TheLastPartEndingTakesThePlayerHomeOnTheFinishedChapter) {
    ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("First", "one"), Plain("Last", "two")}), {"First", "Last"}));
    PlayUntil([&] { return Shown() == "Two"; });
    // Showing the last phrase must not end the chapter; that takes the tap that follows.
    EXPECT_FALSE(log->ContainsSubstring("Chapter ends"));
    Tap();
    StepUntil([&] { return log->Contains(LogLevel::Info, "Chapter ends"); });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two"})) << "no part after the last";
    EXPECT_EQ(SavedPart(), "Last");

    // The home scene can be active while the fade still covers it, so both conditions are awaited
    // before the popup is examined.
    StepUntil([&] { return Active() == "Home" && fader->Alpha() == 0.0f; });
    EXPECT_TRUE(menus.chapterFinishPopup->activeInHierarchy());
    EXPECT_EQ(menus.popups->OfferedChapterReward(), 6);
    EXPECT_FALSE(log->ContainsSubstring("testLoadHome")) << "the finished return, not the plain one";
}

TEST_F(ChapterEnd, AStruckAlternativeIsNotPlayedAfterTheChosenOne) {
    ASSERT_NO_FATAL_FAILURE(Build(Content({Choice("Ask", {"yes", "no"}, {"A", "B"}), Plain("A", "one"), Plain("B", "two")}),
                                  {"Ask", "A", "B"}));
    // Taking A strikes B and leaves Ask, A. After A the list is at its end, so the chapter closes;
    // an unstruck B would follow and add "Two" to reads.
    Choose(0);
    PlayUntil([&] { return Shown() == "One"; });
    Tap();
    StepUntil([&] { return log->Contains(LogLevel::Info, "Chapter ends"); });
    EXPECT_EQ(reads, std::vector<std::string>{"One"});
    StepUntil([&] { return Active() == "Home"; });
}

TEST_F(ChapterEnd, ResumingAtTheLastAlternativeEndsTheChapterAfterIt) {
    // The same ending reached from the store: no choice is made in this visit, so resuming at A
    // has to strike B by itself.
    Saved("Test", "A", "theme1");
    ASSERT_NO_FATAL_FAILURE(Build(Content({Choice("Ask", {"yes", "no"}, {"A", "B"}), Plain("A", "one"), Plain("B", "two")}),
                                  {"Ask", "A", "B"}));
    PlayUntil([&] { return Shown() == "One"; });
    Tap();
    StepUntil([&] { return log->Contains(LogLevel::Info, "Chapter ends"); });
    EXPECT_EQ(reads, std::vector<std::string>{"One"});
    StepUntil([&] { return Active() == "Home"; });
}

// The developer controls: the LoadPart dropdown and the cleared normal sequence.
class DeveloperJump : public StoryPartTogglerTest {
public:
    void BuildFour() {
        // The list positions are P1 0, P2 1, P3 2, Ask 3, A 4, B 5. A fatal failure leaves just
        // the function it occurs in, so callers wrap BuildFour in ASSERT_NO_FATAL_FAILURE again.
        ASSERT_NO_FATAL_FAILURE(Build(Content({Plain("P1", "one"), Plain("P2", "two"), Plain("P3", "three"),
                                               Choice("Ask", {"yes", "no"}, {"A", "B"}), Plain("A", "four"), Plain("B", "five")}),
                                      {"P1", "P2", "P3", "Ask", "A", "B"}));
    }
    // Call after BuildFour, because the control is handed the toggler of the built stage.
    LoadPart* MakeControl() {
        platform::Node* node = MakeNode("LoadPart");
        // The node stays inactive while its parts are wired, so that LoadPart is first enabled
        // with its dropdown, button and toggler in place.
        node->SetActive(false);
        dropDown = node->CreateChild("DropDown")->AddComponent<platform::Dropdown>();
        // Same order as the list in BuildFour, so a dropdown value is also a list index.
        dropDown->SetOptions({"P1", "P2", "P3", "Ask", "A", "B"});
        button = node->CreateChild("Load")->AddComponent<platform::Button>();
        auto* control = node->AddComponent<LoadPart>();
        control->SetDropDown(dropDown);
        control->SetLoadButton(button);
        control->SetStoryPartToggler(toggler);
        node->SetActive(true);
        return control;
    }
    platform::Dropdown* dropDown = nullptr;
    platform::Button* button = nullptr;
};

TEST_F(DeveloperJump, LoadPartPlaysThePickedPartAndTheSequenceGoesOnFromWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(BuildFour());
    LoadPart* control = MakeControl();
    StepUntil([&] { return Shown() == "One"; });

    // Value 2 is P3, so "Three" plays while the toggler's index stays at 0. The next part is then
    // the one at index 1, P2, and reads becomes One, Three, Two.
    dropDown->SetValue(2);
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(control->index, 2);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "2"));
    StepUntil([&] { return Shown() == "Three"; });
    EXPECT_EQ(toggler->Index(), 0) << "the position is kept";
    EXPECT_EQ(SavedPart(), "P1") << "nothing is saved";

    PlayUntil([&] { return Shown() == "Two"; });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Three", "Two"}));
}

TEST_F(DeveloperJump, LoadPartIntoAChoiceOffersItsAlternatives) {
    ASSERT_NO_FATAL_FAILURE(BuildFour());
    MakeControl();
    StepUntil([&] { return Shown() == "One"; });
    dropDown->SetValue(3);
    ASSERT_TRUE(button->Click());
    // The phrase of P1 is still on screen and has not been tapped away; the jump must bring up the
    // choice without that.
    Step(3);
    ASSERT_EQ(Buttons().size(), 2u);
    EXPECT_EQ(toggler->VariablePartVariants().size(), 2u);
    Choose(1);
    StepUntil([&] { return Shown() == "Five"; });
}

TEST_F(DeveloperJump, ALoadButtonClickedTwiceAfterReenablingLoadsOnce) {
    ASSERT_NO_FATAL_FAILURE(BuildFour());
    LoadPart* control = MakeControl();
    StepUntil([&] { return Shown() == "One"; });
    // Switching the node off and on enables the control a second time before the click.
    control->node().SetActive(false);
    control->node().SetActive(true);
    dropDown->SetValue(2);
    ASSERT_TRUE(button->Click());
    size_t taken = 0;
    // Adds 1 for each Info entry that is exactly "2", the picked index. One click with doubled
    // listeners would log it twice.
    for (const auto& entry : log->entries()) taken += entry.level == LogLevel::Info && entry.text == "2";
    EXPECT_EQ(taken, 1u) << "one pair of listeners, not one per enable";
    StepUntil([&] { return Shown() == "Three"; });
}

TEST_F(DeveloperJump, ClearingTheNormalSequenceJumpsOnceWithoutSavingThenGoesOn) {
    ASSERT_NO_FATAL_FAILURE(BuildFour());
    StepUntil([&] { return Shown() == "One"; });
    // The target is set before the normal order is switched off, so it is in place when the next
    // part is asked for.
    toggler->SetPartToLoad(StoryPartToggler::Part::Part_3);
    toggler->SetDefaultStoryNumeration(false);
    PlayUntil([&] { return Shown() == "Three"; });
    // Unlike a LoadPart jump, this one moves the position: P3 is at 2, so the choice at 3 comes
    // next and P2 is skipped.
    EXPECT_EQ(toggler->Index(), 2);
    EXPECT_EQ(SavedPart(), "P1") << "the jump saves nothing";
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Three"}));

    PlayUntil([&] { return !Buttons().empty(); });
    EXPECT_EQ(SavedPart(), "Ask") << "the normal sequence is back";
}
