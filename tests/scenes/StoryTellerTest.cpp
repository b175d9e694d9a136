/*
 * Drives the teller with taps, keys and pauses and checks when it reads the next phrase, when it
 * ignores input and how it treats choices. Build loads a JSON chapter, sets up the stage and
 * records phrases in reads as UnitReaded reports them. A phrase is read before it is shown, so
 * tests compare reads with Shown() to act in the gap between the two. Picks arrive through
 * VariantUnitCompleted and requests for a new part through NewPartNeeded. The parameterised suites
 * at the end vary the timing of a tap on a choice and the keys that take one.
 */
#include "scenes/ChapterStage.h"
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

// Base of the teller tests. It holds the content because the stage receives plain pointers
// obtained from it.
class StoryTellerTest : public ChapterFixture {
public:
    // Call through ASSERT_NO_FATAL_FAILURE: refused content leaves no stage to play on.
    void Build(const char* json, std::vector<std::string> parts) {
        content = Load(json);
        ASSERT_TRUE(content);
        std::vector<const StoryPart*> list;
        for (const auto& name : parts) list.push_back(content->FindPart(name));
        BuildStage(list);
        reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
    }
    std::shared_ptr<const StoryContent> content;
    // Phrases in the order they were read; an entry can be here before Shown() returns it.
    std::vector<std::string> reads;
};

TEST_F(StoryTellerTest, ASecondTapWhilePresentingDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    StepUntil([&] { return Shown() == "One"; });
    Tap();
    Tap();  // lands while "Two" waits its pre-message delay
    Tap();
    StepUntil([&] { return Shown() == "Two"; });
    // Long enough for a remembered tap to take effect. The two extra taps must be dropped, not
    // queued, or "Three" would be read here.
    Step(40);
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Shown(), "Two");
}

TEST_F(StoryTellerTest, TapsOverInterfaceControlsAreIgnored) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    platform::Node* menu = MakeNode("Menu");
    menu->AddComponent<platform::Canvas>();
    platform::Node* panel = menu->CreateChild("Panel");
    // Anchors from (0, 0) to (1, 0.5) are the upper half because y runs downwards. The tap at
    // (360, 300) falls on the panel, while kStage lies outside it.
    panel->rect() = {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};  // the upper half
    // The panel has no button, just an image, and that is enough for a tap on it to be kept from
    // the story.
    panel->AddComponent<platform::Image>();
    StepUntil([&] { return Shown() == "One"; });

    Tap({360, 300});
    Step(30);
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_TRUE(teller->ClickAvailable()) << "an ignored tap leaves taps allowed";
    Tap(kStage);
    StepUntil([&] { return Shown() == "Two"; });
}

TEST_F(StoryTellerTest, SpaceAndEnterReadOnLikeATapEvenWithThePointerOverAControl) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    platform::Node* menu = MakeNode("Menu");
    menu->AddComponent<platform::Canvas>();
    menu->CreateChild("Panel")->AddComponent<platform::Image>();  // the whole screen
    // The pointer rests on an image that covers the screen, where a tap would be ignored. The keys
    // have to work regardless of it.
    sim->Move({360, 300});
    Step();
    StepUntil([&] { return Shown() == "One"; });
    // Each key waits for its phrase to be shown before the next is sent, since input during a
    // presentation is dropped.
    for (auto [key, next] : {std::pair{platform::Key::Space, "Two"}, std::pair{platform::Key::Enter, "Three"}}) {
        platform::Input::QueueKey(key);
        Step();
        StepUntil([&] { return Shown() == next; });
    }
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(StoryTellerTest, PauseBlocksTapsAndUnpauseAllowsThemWhateverIsPresenting) {
    ASSERT_NO_FATAL_FAILURE(Build(kTwoParts, {"P", "Q"}));
    handler->SetCharacterViewer(nullptr);  // a story without its stage
    StepUntil([&] { return Shown() == "One"; });
    // "One" is fully shown at this point, so the pause alone is what blocks the tap.
    teller->Pause();
    Tap();
    Step(30);
    EXPECT_EQ(reads.size(), 1u);

    teller->Unpause();
    Tap();
    Step(2);  // "Two" is read and waits its delay
    ASSERT_EQ(reads.size(), 2u);
    // Pausing and unpausing in the middle of the presentation allows taps again at once. Without
    // this pair the next tap would be ignored, as any second tap is while a phrase waits its
    // delay.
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
    // The pause falls between the reading and the showing of "Two". The end of a presentation
    // normally allows taps again, and here it must not override the pause.
    teller->Pause();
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
    // Walks through the three phrases of the first unit; the next tap has no phrase left in that
    // unit to read.
    PlayUntil([&] { return Shown() == "Three"; });
    Tap();
    StepUntil([&] { return Shown() == "Four"; });
    EXPECT_EQ(reads.back(), "Four") << "read without a tap of its own";
    // Moving from one unit to the next stays within the part, so no new part is requested yet.
    EXPECT_EQ(newParts, 0);
    // "Four" closes the unit marked last, so this tap ends the part: one request goes out and Q
    // opens with "Five" without a further tap.
    Tap();
    StepUntil([&] { return Shown() == "Five"; });
    EXPECT_EQ(newParts, 1);
    EXPECT_EQ(teller->UnitIndex(), 0) << "the next part starts at its first unit";
}

TEST_F(StoryTellerTest, APartWithoutAnEndFlagStopsAtItsEnd) {
    // Loaded content cannot lack the flag, so the part is put together by hand.
    StoryUnit unit;
    // The end flag is left at its default, and the unit has a single phrase, so one tap runs off
    // the end of the part.
    unit.Phrases = {"1"};
    unit.LocalizationKeys = {"one"};
    // The part refers to the unit by address, so the unit is declared first and both live until
    // the test ends.
    StoryPart part("P", {&unit});
    BuildStage({&part});
    // Build is bypassed here, so the listener it would have added is attached by hand.
    reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
    StepUntil([&] { return Shown() == "One"; });
    Tap();
    Step(30);
    EXPECT_EQ(teller->ActualUnit(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("without a unit marked last in its part"));
    // A further tap, with no current unit left, must be harmless as well.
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

TEST_F(StoryTellerTest, AChoiceUnitInsideAPartIsPlayedAsPhrasesAndEndsLikeAPlainOne) {
    ASSERT_NO_FATAL_FAILURE(Build(kChoiceUnitInside, {"P", "Q"}));
    // Two counters tell the possible endings apart: following "_nextParts" would count as a pick
    // or a new part, while going on to the next unit counts as neither.
    int choicePicks = 0, newParts = 0;
    handler->VariantUnitCompleted.Add([&](int) { ++choicePicks; });
    teller->NewPartNeeded.Add([&] { ++newParts; });
    PlayUntil([&] { return Shown() == "Four"; });
    // The answers "two" and "three" of the inner choice unit are read like ordinary phrases, and
    // "Four" comes from the unit after it.
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
    EXPECT_EQ(choicePicks, 0);
    EXPECT_EQ(newParts, 0) << "its part goes on to the unit after it";
    EXPECT_TRUE(Buttons().empty());
}

// The first unit of a plain part is a choice unit, after an earlier choice that set out
// alternatives of its own.
constexpr const char* kChoiceUnitOpeningAPlainPart = R"({
  "StoryPart": {
    "Ask": {"_variable": true, "_units": [{"type": "VariantUnit", "LocalizationKeys": ["yes", "no"], "Phrases": ["y", "n"],
        "_bgMoveData": {"_fixed": true}, "_nextParts": ["A", "B"], "_lastUnitInPart": true}]},
    "A": {"_units": [{"LocalizationKeys": ["one"], "Phrases": ["1"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "B": {"_units": [{"LocalizationKeys": ["two"], "Phrases": ["2"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "Plain": {"_units": [{"type": "VariantUnit", "name": "Opening", "LocalizationKeys": ["three", "four"],
        "Phrases": ["3", "4"], "_bgMoveData": {"_fixed": true}, "_nextParts": ["B"], "_lastUnitInPart": true}]},
    "End": {"_units": [{"LocalizationKeys": ["five"], "Phrases": ["5"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
  }})";

TEST_F(StoryTellerTest, AChoiceUnitOpeningAPlainPartIsReadAsPhrasesAndThePartEndsLikeAPlainOne) {
    // Answer 0 leads to A, "One", and strikes B. Plain then reads its two answers as "Three" and
    // "Four", and End gives "Five". "Two" never appears, so the "_nextParts" of Plain's unit,
    // which names B, is not followed.
    ASSERT_NO_FATAL_FAILURE(Build(kChoiceUnitOpeningAPlainPart, {"Ask", "A", "B", "Plain", "End"}));
    std::vector<int> picks;
    handler->VariantUnitCompleted.Add([&](int index) { picks.push_back(index); });
    StepUntil([&] { return Buttons().size() == 2; });
    StepSeconds(VariantButton::EntranceDuration);
    ASSERT_TRUE(Buttons()[0]->Button->Click());
    PlayUntil([&] { return Shown() == "Five"; });
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Three", "Four", "Five"}));
    EXPECT_EQ(picks, std::vector<int>{0}) << "only the choice part offered a choice";
    // The alternatives set out by Ask must not linger and be offered again when Plain opens with a
    // choice unit.
    EXPECT_FALSE(teller->VariantsShowed());
    EXPECT_TRUE(Buttons().empty());
}

// One phrase, then a choice between two parts.
constexpr const char* kPhraseThenChoice = R"({
  "StoryPart": {
    "Intro": {"_units": [{"LocalizationKeys": ["one"], "Phrases": ["1"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "Ask": {"_variable": true, "_units": [{"type": "VariantUnit", "LocalizationKeys": ["yes", "no"], "Phrases": ["y", "n"],
        "_bgMoveData": {"_fixed": true}, "_nextParts": ["A", "B"], "_lastUnitInPart": true}]},
    "A": {"_units": [{"LocalizationKeys": ["two"], "Phrases": ["2"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "B": {"_units": [{"LocalizationKeys": ["three"], "Phrases": ["3"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
  }})";

struct EntranceCase {
    const char* what;
    // Seconds after the buttons appear at which a tap lands on the first; below 0, the press
    // that ends the phrase before them is held there until 0.7 s after they appear.
    double tapAfter;
    // Whether the tap or release described by tapAfter takes the choice by itself.
    bool picks;
};

void PrintTo(const EntranceCase& c, std::ostream* out) { *out << c.what; }

// Plays the same phrase and choice for each timing; the position of the tap stays the same
// throughout.
class ChoiceEntranceTest : public StoryTellerTest, public ::testing::WithParamInterface<EntranceCase> {};

// The tap that ends a phrase lands where the next choice's buttons come up; a second tap a
// moment later must not pick a choice the player has not seen.
TEST_P(ChoiceEntranceTest, AChoiceTakesATapOnlyOnceItsButtonsHaveComeIn) {
    const EntranceCase& c = GetParam();
    // Where the chapter scene lays out the first of two choices.
    constexpr platform::Vec2 kFirstChoice{360, 755};
    ASSERT_NO_FATAL_FAILURE(Build(kPhraseThenChoice, {"Intro", "Ask", "A", "B"}));
    std::vector<int> picks;
    handler->VariantUnitCompleted.Add([&](int index) { picks.push_back(index); });
    StepUntil([&] { return Shown() == "One"; });
    if (c.tapAfter < 0) {
        // The press that reads on from "One" is kept down, so the buttons come up underneath it.
        sim->Press(kFirstChoice);
        Step();
    } else {
        Tap(kFirstChoice);
    }
    StepUntil([&] { return Buttons().size() == 2; });
    Step();  // lay the buttons out
    // Makes sure something stands at the tapped point. Otherwise a tap that missed would look like
    // one refused during the entrance.
    ASSERT_NE(platform::EventSystem::current().Raycast(kFirstChoice).node, nullptr)
        << "the first choice stands where the tap landed";
    if (c.tapAfter < 0) {
        // By 0.7 s the buttons are in, as the "late" case picks after 0.6 s. The release must
        // still pick nothing, because its press began before the buttons were there.
        StepSeconds(0.7);
        sim->Release(kFirstChoice);
    } else {
        StepSeconds(c.tapAfter);
        sim->Tap(kFirstChoice);
    }
    Step(3);
    // Counts the picks instead of checking for one, so that a choice taken twice fails too.
    EXPECT_EQ(picks.size(), c.picks ? 1u : 0u);
    EXPECT_TRUE(reads == std::vector<std::string>{"One"}) << "a tap on the choices reads no phrase";
    if (!c.picks) {
        // The choice stays open, and a tap once it is in takes it.
        EXPECT_EQ(Buttons().size(), 2u);
        // After a refused tap the wait is topped up. In the "quick" case 0.2 s and 0.6 s together
        // exceed the 0.6 s at which the "late" tap is accepted.
        StepSeconds(0.6);
        Tap(kFirstChoice);
        Step(2);
        EXPECT_EQ(picks, std::vector<int>{0});
    }
    // All cases end at the first choice's part, A, whether the first tap took it or the second.
    StepUntil([&] { return Shown() == "Two"; });
}

INSTANTIATE_TEST_SUITE_P(Taps, ChoiceEntranceTest,
                         ::testing::Values(EntranceCase{"quick", 0.2, false}, EntranceCase{"late", 0.6, true},
                                           EntranceCase{"held", -1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

struct ChoiceKeysCase {
    // Name of the case, used both in failure output and as the test name.
    const char* what;
    std::vector<platform::Key> keys;  // one a frame, once the buttons have come in
    int picked;                       // -1: none
};

void PrintTo(const ChoiceKeysCase& c, std::ostream* out) { *out << c.what; }

class ChoiceKeysTest : public StoryTellerTest, public ::testing::WithParamInterface<ChoiceKeysCase> {};

// Keyboard play: a choice's number takes it; the arrows stand on a choice and Enter takes it.
TEST_P(ChoiceKeysTest, AChoiceIsTakenByItsNumberOrTheArrowsAndEnter) {
    const ChoiceKeysCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Build(kPhraseThenChoice, {"Intro", "Ask", "A", "B"}));
    std::vector<int> picks;
    handler->VariantUnitCompleted.Add([&](int index) { picks.push_back(index); });
    StepUntil([&] { return Shown() == "One"; });
    Tap();
    StepUntil([&] { return Buttons().size() == 2; });
    // The extra 0.1 s puts the keys clearly after the entrance, so a key without effect cannot be
    // blamed on the buttons still coming in.
    StepSeconds(VariantButton::EntranceDuration + 0.1);
    // The size of the first button at rest, taken before any key, as the measure for the highlight
    // check below.
    const platform::Vec2 scale = Buttons()[0]->node().localScale;
    for (platform::Key key : c.keys) {
        platform::Input::QueueKey(key);
        Step();
        // Of the cases that pick nothing, just "down_alone" sends Down. It stands on the first
        // choice, which grows but is not taken.
        if (key == platform::Key::Down && c.picked < 0) {
            EXPECT_GT(Buttons()[0]->node().localScale.x, scale.x) << "the choice stood on shows larger";
        }
    }
    Step(2);
    if (c.picked < 0) {
        EXPECT_TRUE(picks.empty());
        EXPECT_TRUE(reads == std::vector<std::string>{"One"}) << "Enter with no choice stood on reads nothing";
        // Without a pick no part follows, so waiting for the next phrase would be pointless.
        return;
    }
    EXPECT_EQ(picks, std::vector<int>{c.picked});
    // Choice 0 leads to A, whose phrase is "Two", and choice 1 to B, whose phrase is "Three".
    StepUntil([&] { return Shown() == (c.picked == 0 ? "Two" : "Three"); });
}

// No choice is stood on at first. Down goes to 0, then 1, then wraps to 0; Up from the start goes
// to the last, which is 1. Digit3 has no choice to match among two, and Enter alone has nothing to
// take.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChoiceKeysTest,
    ::testing::Values(ChoiceKeysCase{"number_two", {platform::Key::Digit2}, 1},
                      ChoiceKeysCase{"number_one", {platform::Key::Digit1}, 0},
                      ChoiceKeysCase{"down_then_enter", {platform::Key::Down, platform::Key::Enter}, 0},
                      ChoiceKeysCase{"down_down_enter", {platform::Key::Down, platform::Key::Down, platform::Key::Enter}, 1},
                      ChoiceKeysCase{"down_wraps_round", {platform::Key::Down, platform::Key::Down, platform::Key::Down, platform::Key::Enter}, 0},
                      ChoiceKeysCase{"up_stands_on_the_last", {platform::Key::Up, platform::Key::Enter}, 1},
                      ChoiceKeysCase{"a_number_past_the_choices", {platform::Key::Digit3}, -1},
                      ChoiceKeysCase{"enter_alone", {platform::Key::Enter}, -1},
                      ChoiceKeysCase{"down_alone", {platform::Key::Down}, -1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(StoryTellerTest, TapOnAChoiceButtonReadsNothingAndAChoiceIntoAChoiceKeepsTapsBlocked) {
    ASSERT_NO_FATAL_FAILURE(Build(kChoiceIntoChoice, {"First", "Second", "End"}));
    Step(3);
    ASSERT_EQ(Buttons().size(), 2u);
    EXPECT_TRUE(teller->VariantsShowed());
    // Taps stay blocked while choices are up, so the story cannot be read on past them.
    EXPECT_FALSE(teller->ClickAvailable());

    StepSeconds(VariantButton::EntranceDuration);  // the buttons are laid out and come in
    // The position is taken after the entrance, once the layout has placed the button.
    const platform::Vec2 onButton = CenterOf(*Buttons()[0]);
    ASSERT_NE(platform::EventSystem::current().Raycast(onButton).node, nullptr) << "a button stands there";
    Tap(onButton);
    Step();  // the release clicks the button
    EXPECT_TRUE(reads.empty()) << "a tap on a choice reads no phrase";
    EXPECT_FALSE(teller->ClickAvailable());

    // Three buttons can only belong to the second choice, since the first had two. Both answers of
    // the first lead there.
    StepUntil([&] { return Buttons().size() == 3; });
    EXPECT_TRUE(teller->VariantsShowed()) << "the new choices are on screen";

    // The wardrobe closing over these choices must not offer them a second time.
    teller->Pause();
    teller->Unpause();
    // Unpause allows taps whatever is going on, so this tap does reach the teller. With choices on
    // screen it must neither read a phrase nor add another set of buttons to the three.
    Tap();
    Step(3);
    EXPECT_EQ(Buttons().size(), 3u);
    EXPECT_TRUE(reads.empty());
}
