/*
 * Plays small chapters on a stage and checks how taps move the story on. Build loads JSON content,
 * lays out the named parts in the order given and records the text of phrases as they are read.
 * Reading and showing are separate moments: a phrase is read on the tap and appears after a delay,
 * so the tests compare the recorded reads with what Shown() reports and use the gap to tap, pause
 * and unpause. Choice units are covered both as buttons and as plain phrases.
 */
#include "ChapterStage.h"
#include "platform/ui/Image.h"

namespace {

// P: a unit of three phrases then a closing unit; Q follows with one phrase.
constexpr const char* kTwoParts = R"({"StoryPart": {
  "P": {"_units": [
    {"LocalizationKeys": ["one", "two", "three"], "Phrases": ["1", "2", "3"], "_bgMoveData": {"_fixed": true}},
    {"LocalizationKeys": ["four"], "Phrases": ["4"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
  "Q": {"_units": [{"LocalizationKeys": ["five"], "Phrases": ["5"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
}})";

}  // namespace

class StoryTellerTest : public ChapterFixture {
public:
    // Call through ASSERT_NO_FATAL_FAILURE: refused content leaves no stage to play on.
    void Build(const char* json, std::vector<std::string> parts) {
        content = Load(json);
        ASSERT_TRUE(content);
        std::vector<const StoryPart*> list;
        // The stage receives plain pointers to parts found in the content, so the content is kept
        // in a member and not dropped at the end of Build.
        for (const auto& name : parts) list.push_back(content->FindPart(name));
        BuildStage(list);
        reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
    }
    std::shared_ptr<const StoryContent> content;
    std::vector<std::string> reads;
};

TEST_F(StoryTellerTest, ASecondTapWhilePresentingDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    StepUntil([&] { return Shown() == "One"; });
    Tap();
    Tap();  // lands while "Two" waits its pre-message delay
    Tap();
    StepUntil([&] { return Shown() == "Two"; });
    // Gives a tap that was wrongly kept for later the time to read "Three".
    Step(40);
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Shown(), "Two");
}

TEST_F(StoryTellerTest, TapsOverInterfaceControlsAreIgnored) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    platform::Node* menu = MakeNode("Menu");
    menu->AddComponent<platform::Canvas>();
    platform::Node* panel = menu->CreateChild("Panel");
    panel->rect() = {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};  // the upper half
    panel->AddComponent<platform::Image>();
    StepUntil([&] { return Shown() == "One"; });

    // Lands on the panel; the steps after it leave time for a read that must not come.
    Tap({360, 300});
    Step(30);
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_TRUE(teller->ClickAvailable()) << "an ignored tap leaves taps allowed";
    Tap(kStage);
    StepUntil([&] { return Shown() == "Two"; });
}

TEST_F(StoryTellerTest, PauseBlocksTapsAndUnpauseAllowsThemWhateverIsPresenting) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    handler->SetCharacterViewer(nullptr);  // a story without its stage
    StepUntil([&] { return Shown() == "One"; });
    teller->Pause();
    Tap();
    Step(30);
    EXPECT_EQ(reads.size(), 1u);

    teller->Unpause();
    Tap();
    Step(2);  // "Two" is read and waits its delay
    ASSERT_EQ(reads.size(), 2u);
    // "Two" is still waiting here, yet Unpause allows taps without regard to the running
    // presentation, so the next tap reads "Three".
    teller->Pause();
    teller->Unpause();
    Tap();
    Step(2);
    EXPECT_EQ(reads.size(), 3u) << "a tap right after Unpause reads on even mid-presentation";
    EXPECT_TRUE(log->ContainsSubstring("no character viewer")) << "the heroine cannot be redressed without one";
}

TEST_F(StoryTellerTest, APresentationEndingDuringAPauseLeavesTapsBlocked) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    StepUntil([&] { return Shown() == "One"; });
    Tap();
    Step(2);  // "Two" is read and waits its delay
    teller->Pause();
    // The presentation runs on during the pause and "Two" appears. Its end must not allow taps
    // again here; that is left to Unpause.
    StepUntil([&] { return Shown() == "Two"; });
    Tap();
    Step(30);
    EXPECT_EQ(reads.size(), 2u) << "the wardrobe is open: a tap on it must not advance the hidden story";
    teller->Unpause();
    Tap();
    StepUntil([&] { return Shown() == "Three"; });
}

TEST_F(StoryTellerTest, TheUnitAfterALastPhraseStartsWithoutATapAndAPartEndAsksForTheNext) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    int newParts = 0;
    teller->NewPartNeeded.Add([&] { ++newParts; });
    PlayUntil([&] { return Shown() == "Three"; });
    // Ends the first unit, and "Four" from the second follows from the same tap. The part is not
    // over yet, so no new part is asked for.
    Tap();
    StepUntil([&] { return Shown() == "Four"; });
    EXPECT_EQ(reads.back(), "Four") << "read without a tap of its own";
    EXPECT_EQ(newParts, 0);
    // "Four" belongs to the unit that closes P, so this tap raises NewPartNeeded once and Q
    // begins.
    Tap();
    StepUntil([&] { return Shown() == "Five"; });
    EXPECT_EQ(newParts, 1);
    EXPECT_EQ(teller->UnitIndex(), 0) << "the next part starts at its first unit";
}

TEST_F(StoryTellerTest, APartWithoutAnEndFlagStopsAtItsEnd) {
    // Loaded content cannot lack the flag, so the part is put together by hand.
    StoryUnit unit;
    unit.Phrases = {"1"};
    unit.LocalizationKeys = {"one"};
    // The part is given a pointer to the local unit, so both have to live until the last step of
    // the test.
    StoryPart part("P", {&unit});
    BuildStage({&part});
    reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
    StepUntil([&] { return Shown() == "One"; });
    Tap();
    Step(30);
    EXPECT_EQ(teller->ActualUnit(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("without a unit marked last in its part"));
    // With no current unit a further tap has nothing to read and must leave the record at one
    // entry.
    Tap();
    Step(30);
    EXPECT_EQ(reads, std::vector<std::string>{"One"}) << "nothing is read past the list";
}

namespace {

// A choice whose both answers lead into a second choice part, then an ending part.
constexpr const char* kChoiceIntoChoice = R"({
  "StoryPart": {
    "First": {"_variable": true, "_units": [{"type": "VariantUnit", "name": "Q1",
        "LocalizationKeys": ["yes", "no"], "Phrases": ["y", "n"], "_bgMoveData": {"_fixed": true},
        "_nextParts": ["Second"], "_lastUnitInPart": true}]},
    "Second": {"_variable": true, "_units": [{"type": "VariantUnit", "name": "Q2",
        "LocalizationKeys": ["yes", "no", "maybe"], "Phrases": ["y", "n", "m"], "_bgMoveData": {"_fixed": true},
        "_nextParts": ["End"], "_lastUnitInPart": true}]},
    "End": {"_units": [{"LocalizationKeys": ["six"], "Phrases": ["6"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
  }})";

}  // namespace

// A choice unit that does not open its part is read as phrases and ends like a plain unit.
constexpr const char* kChoiceUnitInside = R"({
  "StoryPart": {
    "P": {"_units": [
      {"LocalizationKeys": ["one"], "Phrases": ["1"], "_bgMoveData": {"_fixed": true}},
      {"type": "VariantUnit", "name": "Inside", "LocalizationKeys": ["two", "three"], "Phrases": ["2", "3"],
       "_bgMoveData": {"_fixed": true}, "_nextParts": ["Q"]},
      {"LocalizationKeys": ["four"], "Phrases": ["4"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "Q": {"_units": [{"LocalizationKeys": ["five"], "Phrases": ["5"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
  }})";

// The inner choice unit names Q as its next part, but that is not followed: its phrases come up
// one by one and the story goes on inside P, giving One, Two, Three, Four. No pick is reported and
// no button appears.
TEST_F(StoryTellerTest, AChoiceUnitInsideAPartIsPlayedAsPhrasesAndEndsLikeAPlainOne) {
    ASSERT_NO_FATAL_FAILURE(Build(kChoiceUnitInside, {"P", "Q"}));
    int choicePicks = 0, newParts = 0;
    handler->VariantUnitCompleted.Add([&](int) { ++choicePicks; });
    teller->NewPartNeeded.Add([&] { ++newParts; });
    PlayUntil([&] { return Shown() == "Four"; });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
    EXPECT_EQ(choicePicks, 0);
    EXPECT_EQ(newParts, 0) << "its part goes on to the unit after it";
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(StoryTellerTest, TapOnAChoiceButtonReadsNothingAndAChoiceIntoAChoiceKeepsTapsBlocked) {
    ASSERT_NO_FATAL_FAILURE(Build(kChoiceIntoChoice, {"First", "Second", "End"}));
    Step(3);
    ASSERT_EQ(Buttons().size(), 2u);
    EXPECT_TRUE(teller->VariantsShowed());
    EXPECT_FALSE(teller->ClickAvailable());

    Step();  // lay the buttons out
    const platform::Vec2 onButton = CenterOf(*Buttons()[0]);
    // Confirms that the point hits something, so a failure further down is not due to a tap that
    // missed.
    ASSERT_NE(platform::EventSystem::current().Raycast(onButton).node, nullptr) << "a button stands there";
    Tap(onButton);
    Step();  // the release clicks the button
    EXPECT_TRUE(reads.empty()) << "a tap on a choice reads no phrase";
    EXPECT_FALSE(teller->ClickAvailable());

    // The first choice has two answers and the second three, so the count alone tells that the
    // second choice has replaced the first.
    StepUntil([&] { return Buttons().size() == 3; });
    EXPECT_TRUE(teller->VariantsShowed()) << "the new choices are on screen";

    // The wardrobe closing over these choices must not offer them a second time.
    teller->Pause();
    // Unpause allows taps again even over choices, so the tap that follows is a real test; choices
    // offered twice would show in the button count.
    teller->Unpause();
    Tap();
    Step(3);
    EXPECT_EQ(Buttons().size(), 3u);
    EXPECT_TRUE(reads.empty());
}
