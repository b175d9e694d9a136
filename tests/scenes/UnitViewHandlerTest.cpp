/*
 * Measures frame by frame how a story unit is staged: when phrases appear, when taps are allowed,
 * when the finish actions complete and when the next unit is read. The tests build a small JSON
 * chapter, start it on the stage and let Listen note the frames of four events from the reader and
 * the handler. Expected times are differences between those frames, at 60 frames a second. Further
 * tests use the same setup to check the fader, sound effects, music and analytics.
 */
#include "scenes/ChapterStage.h"
#include "stage/Fader.h"

using platform::LogLevel;

namespace {

// A one-part chapter whose first unit has the phrases one, two, three and the given staging
// fields (JSON members, each followed by a comma), then a closing unit.
std::string Chapter(const std::string& staging, const std::string& closing = "") {
    // The staging is spliced in before a fixed last member, so its trailing comma keeps the JSON
    // valid and an empty string works too.
    return R"({"StoryPart": {"P": {"_units": [
        {"LocalizationKeys": ["one", "two", "three"], "Phrases": ["one", "two", "three"], )" + staging +
           R"( "_type": "Author"},
        {"LocalizationKeys": ["four"], "Phrases": ["four"], )" + closing + R"( "_lastUnitInPart": true}]}}})";
}

}  // namespace

class UnitViewHandlerTest : public ChapterFixture {
public:
    // Records the frames of the reads, presentations, unit ends and completions.
    void Listen() {
        // The frame is taken inside the callback, so an entry is the frame in which the event was
        // raised, and a list's size tells how often it came.
        reader->UnitReaded.Add([this](const std::string&, const StoryUnit&, int) { readFrames.push_back(frame()); });
        handler->UnitViewed.Add([this] { viewedFrames.push_back(frame()); });
        reader->UnitPhrasesEnded.Add([this] { endedFrames.push_back(frame()); });
        handler->StandartUnitCompleted.Add([this] { completedFrames.push_back(frame()); });
    }
    // A failed ASSERT returns from this method only, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The listeners are in place before the test steps
    // on, so the first read gets recorded.
    void BuildAndStart(const std::string& json) {
        content = Load(json);
        ASSERT_TRUE(content);
        BuildStage({content->FindPart("P")});
        Listen();
    }
    // Held by the fixture so that the content behind the part given to BuildStage lives on after
    // BuildAndStart returns.
    std::shared_ptr<const StoryContent> content;
    std::vector<uint64_t> readFrames, viewedFrames, endedFrames, completedFrames;
};

struct FirstPhraseCase {
    const char* name;
    const char* staging;
    int frames;  // from the read to the bubble
};
// gtest finds PrintTo by the parameter's type and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const FirstPhraseCase& c, std::ostream* os) { *os << c.name; }


class FirstPhraseTiming : public UnitViewHandlerTest, public ::testing::WithParamInterface<FirstPhraseCase> {};

TEST_P(FirstPhraseTiming, BubbleAppearsAfterTheStartActions) {
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(GetParam().staging)));
    StepUntil([&] { return !readFrames.empty(); });
    const uint64_t read = readFrames.at(0);
    uint64_t shown = 0;
    // The text is looked at before stepping, so a phrase shown in the very frame of the read gives
    // 0. The bound of 400 leaves room for the longest case, 195 frames.
    for (int i = 0; i < 400 && !shown; ++i) {
        if (Shown() == "One") shown = frame();
        else Step();
    }
    ASSERT_NE(shown, 0u) << "the first phrase never showed";
    EXPECT_EQ(shown - read, static_cast<uint64_t>(GetParam().frames));
    ASSERT_EQ(viewedFrames.size(), 1u);
    EXPECT_EQ(viewedFrames[0], shown) << "taps are allowed in the frame the phrase appears";
    EXPECT_TRUE(teller->ClickAvailable());
}

// The entrance over a fixed background takes 15 frames (0.25 s); the slide adds 180 (3 s), which
// gives 195. Without movement data the wait is 21 frames, or 0.35 s.
INSTANTIATE_TEST_SUITE_P(
    Staging, FirstPhraseTiming,
    ::testing::Values(
        FirstPhraseCase{"FixedBackgroundShowsInTheFrameOfTheRead", R"("_bgMoveData": {"_fixed": true},)", 0},
        FirstPhraseCase{"NoMovementWaitsTheFade", "", 21},
        FirstPhraseCase{"SlidingBackgroundAndEntrance",
                        R"("_bgMoveData": {"_start": 0, "_finish": -2}, "_showCharacterOnStart": true,)", 195},
        FirstPhraseCase{"FixedBackgroundAndEntrance",
                        R"("_bgMoveData": {"_fixed": true}, "_showCharacterOnStart": true,)", 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitViewHandlerTest, LaterPhrasesSwapTheBubbleAfterThePreMessageDelay) {
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(R"("_bgMoveData": {"_fixed": true},)")));
    StepUntil([&] { return Shown() == "One"; });

    Tap();
    const uint64_t tap = frame();
    Step();
    ASSERT_EQ(readFrames.size(), 2u);
    EXPECT_EQ(readFrames[1], tap + 1) << "the reader waits one frame";
    // With the tap in frame t, the read falls in t + 1; 17 more steps reach t + 18, one short of
    // the swap at t + 19.
    Step(17);
    EXPECT_EQ(Shown(), "One") << "still the old bubble one frame before the delay ends";
    EXPECT_FALSE(teller->ClickAvailable());
    Step();
    EXPECT_EQ(Shown(), "Two");
    EXPECT_EQ(frame(), readFrames[1] + 18) << "0.3 s after the read";
    EXPECT_TRUE(teller->ClickAvailable());
}

TEST_F(UnitViewHandlerTest, EmptyFirstPhraseShowsNoBubbleButAllowsTheNextTap) {
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(R"({"StoryPart": {"P": {"_units": [
        {"Phrases": ["", "two"], "LocalizationKeys": ["", "two"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}}})"));
    // There is no text to wait for, so the test waits for UnitViewed, which is raised for an empty
    // phrase too.
    StepUntil([&] { return !viewedFrames.empty(); });
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(phrases->activeBubble(), nullptr);
    EXPECT_TRUE(teller->ClickAvailable());
    Tap();
    StepUntil([&] { return Shown() == "Two"; });
}

struct FinishCase {
    const char* name;
    const char* staging;
    int frames;  // from the start of the finish actions to the completion
};
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }


class FinishTiming : public UnitViewHandlerTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTiming, CompletionFollowsTheExitAndTheFade) {
    ASSERT_NE(Fader::CreateLayer(), nullptr);
    // A new fader starts black and catches presses, so until it clears the taps below would not
    // reach the story.
    StepSeconds(1.1);  // the launch fade has cleared
    const std::string staging = std::string(R"("_bgMoveData": {"_fixed": true}, )") + GetParam().staging;
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(staging, R"("_fadeOut": true,)")));
    StepUntil([&] { return Shown() == "One"; });
    // One tap per phrase: two bring up the second and third, and the last ends the unit. The wait
    // therefore accepts either taps being allowed again or the unit's end.
    for (int i = 0; i < 3; ++i) {
        Tap();
        StepUntil([&] { return teller->ClickAvailable() || !endedFrames.empty(); });
    }
    ASSERT_EQ(endedFrames.size(), 1u);
    StepUntil([&] { return !completedFrames.empty(); });
    EXPECT_EQ(completedFrames[0] - endedFrames[0], static_cast<uint64_t>(GetParam().frames));
    EXPECT_EQ(Shown(), "") << "the bubble goes at once";

    // The next unit is read in the very next frame, without a tap.
    StepUntil([&] { return readFrames.size() == 4; });
    // The fourth read is the closing unit's, after three for the phrases of the first.
    EXPECT_EQ(readFrames[3], completedFrames[0] + 1);
}

// The finish actions run one after another, plus one frame: 15 for the character's exit and 21 for
// the fade, so both together take 15 + 21 + 1 = 37.
INSTANTIATE_TEST_SUITE_P(
    Flags, FinishTiming,
    ::testing::Values(FinishCase{"NothingWaitsOneFrame", "", 1},
                      FinishCase{"HideCharacter", R"("_hideCharacterOnFinish": true,)", 16},
                      FinishCase{"FadeToBlack", R"("_fadeIn": true,)", 22},
                      FinishCase{"HideCharacterAndFadeToBlack", R"("_hideCharacterOnFinish": true, "_fadeIn": true,)", 37}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitViewHandlerTest, FadeToBlackLeavesTheScreenBlackUntilTheNextUnitFadesOut) {
    Fader* fader = Fader::CreateLayer();
    ASSERT_NE(fader, nullptr);
    StepSeconds(1.1);
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(R"("_bgMoveData": {"_fixed": true}, "_fadeIn": true,)", R"("_fadeOut": true, "_bgMoveData": {"_fixed": true},)")));
    PlayUntil([&] { return !completedFrames.empty(); });
    // Completion waits for the whole fade, so the cover is fully black before the next unit is
    // read.
    EXPECT_FLOAT_EQ(fader->Alpha(), 1.0f);
    StepUntil([&] { return Shown() == "Four"; });
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(fader->Alpha(), 0.0f);
    EXPECT_FALSE(fader->CatchesInput());
}

struct SoundCase {
    const char* name;
    bool onFinish;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }


class SoundTiming : public UnitViewHandlerTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundTiming, EffectPlaysPerPhraseOrOnceAtTheEnd) {
    const bool onFinish = GetParam().onFinish;
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(std::string(R"("_bgMoveData": {"_fixed": true}, "_soundEffectsData": {"_clips": ["knock"]}, "SoundEffect": "knock", "_playSoundOnFinish": )") +
                          (onFinish ? "true," : "false,"))));
    std::vector<bool> startedAtRead;
    bool startedAtFinish = false;
    for (int i = 0; i < 2000 && completedFrames.empty(); ++i) {
        if (teller->ClickAvailable()) sim->Tap(kStage);
        // The sizes are taken before the Step, so growth after it means a read or an end in this
        // very frame, the one SoundStartedThisFrame answers for.
        const size_t reads = readFrames.size(), ends = endedFrames.size();
        Step();
        // A fourth read would belong to the closing unit, which has no sound, so it is left out.
        if (readFrames.size() > reads && readFrames.size() <= 3) startedAtRead.push_back(SoundStartedThisFrame());
        if (endedFrames.size() > ends) startedAtFinish = SoundStartedThisFrame();
    }
    ASSERT_EQ(startedAtRead.size(), 3u);
    // EveryPhrase expects three times true and no start at the end; OnFinish expects three times
    // false and a start at the end.
    EXPECT_EQ(startedAtRead, std::vector<bool>(3, !onFinish));
    EXPECT_EQ(startedAtFinish, onFinish);
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundTiming,
                         ::testing::Values(SoundCase{"EveryPhrase", false}, SoundCase{"OnFinish", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitViewHandlerTest, MusicStartsAndIsSavedAsTheBooksMusic) {
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(R"("_bgMoveData": {"_fixed": true}, "_backgroundMusicData": {"_clips": ["theme1"]}, "Music": "theme1",)")));
    StepUntil([&] { return !readFrames.empty(); });
    EXPECT_EQ(music->activeClip(), "theme1");
    // Either of the two sources may carry the clip, so one of them playing is enough.
    EXPECT_TRUE(music->_activeSource->isPlaying() || music->_bufferSource->isPlaying());
    std::string saved;
    ASSERT_TRUE(progress.TryReadMusic(saved));
    EXPECT_EQ(saved, "theme1");
}

TEST_F(UnitViewHandlerTest, OnlyTheFirstAnalyticsKeyOfAPlainUnitIsSent) {
    ASSERT_NO_FATAL_FAILURE(BuildAndStart(Chapter(R"("_bgMoveData": {"_fixed": true}, "_firebaseAnalyticsKeys": ["opened", "second"],)")));
    PlayUntil([&] { return !completedFrames.empty(); });
    // The whole list is compared after the unit has played out, so "second" sent at any phrase
    // would fail here. The key goes out with "e_" in front.
    EXPECT_EQ(analytics->eventNames(), std::vector<std::string>{"e_opened"});
}
