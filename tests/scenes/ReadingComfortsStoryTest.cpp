// Text speed, the tap cue and the kept tap, on the chapter scene the chapter scene builder makes.
#include "scenes/ChapterStage.h"
#include "platform/ui/Image.h"
#include "story/ReadingComforts.h"
#include "story/TapCue.h"
#include "story/Typewriter.h"
#include "platform/services/FakeAdService.h"
#include "platform/services/Services.h"

namespace {

// A unit of two phrases (the first in Russian and Spanish letters, several bytes each), then a
// unit whose start (`secondStart`: by default a 3 s pan of its background) comes before its two
// phrases, then a closing unit. The phrases are read as written, not through the table.
std::string Story(const std::string& secondStart = R"("_bgMoveData": {"_start": 0, "_finish": -2})") {
    return R"({"StoryPart": {
  "P": {"_units": [
    {"Phrases": ["Ёж и ñandú", "Two"], "LocalizationKeys": ["one", "two"], "_bgMoveData": {"_fixed": true}},
    {"Phrases": ["Three", "Four"], "LocalizationKeys": ["three", "four"], )" +
           secondStart + R"(},
    {"Phrases": ["Five"], "LocalizationKeys": ["five"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
}})";
}

bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

}  // namespace

class ReadingComfortsStory : public ChapterFixture {
public:
    void Build(ReadingComforts comforts, const std::string& story = Story()) {
        ReadingComforts::Current() = comforts;
        content = Load(story);
        ASSERT_TRUE(content);
        BuildStage({content->FindPart("P")});
        reader->SetUseLocalization(false);
        reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
        cue = roots.empty() ? nullptr : scene->FindRoot("Story")->GetComponent<TapCue>();
        ASSERT_NE(cue, nullptr);
    }
    static ReadingComforts With(ReadingComforts::TextSpeed speed, bool tapCue) {
        ReadingComforts comforts;
        comforts.textSpeed = speed;
        comforts.tapCue = tapCue;
        return comforts;
    }
    // The whole phrase of the bubble on screen.
    std::string Whole() const {
        Bubble* bubble = phrases->activeBubble();
        return bubble && bubble->isShown() ? bubble->Phrase() : std::string();
    }
    bool CueShown() const { return cue->Shown() && cue->Shown()->activeInHierarchy(); }

    std::shared_ptr<const StoryContent> content;
    std::vector<std::string> reads;
    TapCue* cue = nullptr;
};

TEST(TypewriterLetters, CountsAndRevealsWholeUtf8Characters) {
    EXPECT_EQ(Typewriter::CountLetters(""), 0u);
    EXPECT_EQ(Typewriter::CountLetters("abc"), 3u);
    EXPECT_EQ(Typewriter::CountLetters("Ёж"), 2u);
    EXPECT_EQ(Typewriter::CountLetters("ñandú"), 5u);
    const std::vector<std::string> lines{"Ёж и", "ñandú"};
    struct Case {
        size_t letters;
        const char* shown;
    };
    for (const Case& c : {Case{0, "\n"}, Case{1, "Ё\n"}, Case{4, "Ёж и\n"}, Case{5, "Ёж и\nñ"},
                          Case{8, "Ёж и\nñand"}, Case{9, "Ёж и\nñandú"}, Case{50, "Ёж и\nñandú"}})
        EXPECT_EQ(Typewriter::Reveal(lines, c.letters), c.shown) << c.letters << " letters";
}

TEST_F(ReadingComfortsStory, LettersAppearOneByOneAndATapCompletesThePhraseWithoutReadingOn) {
    ASSERT_NO_FATAL_FAILURE(Build(With(ReadingComforts::TextSpeed::Slow, false)));
    StepUntil([&] { return phrases->ShowsPhrase(); });
    const std::string whole = "Ёж и ñandú";
    ASSERT_EQ(Whole(), whole);
    EXPECT_TRUE(phrases->Typing());
    EXPECT_TRUE(teller->ClickAvailable()) << "the phrase is on screen, appearing";
    // 20 letters a second at 60 frames: a letter every third frame, each a whole character.
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        seen.push_back(Shown());
        Step();
    }
    for (const std::string& text : seen) EXPECT_TRUE(ValidUtf8(text)) << text;
    EXPECT_LT(Typewriter::CountLetters(seen.front()), Typewriter::CountLetters(seen.back()));
    EXPECT_LT(Typewriter::CountLetters(seen.back()), Typewriter::CountLetters(whole));
    EXPECT_EQ(seen.back().rfind("Ёж", 0), 0u) << seen.back();

    Tap();
    EXPECT_FALSE(phrases->Typing());
    EXPECT_EQ(Shown(), whole);
    Step(30);
    EXPECT_EQ(reads, (std::vector<std::string>{whole})) << "completing is not reading on";
    Tap();
    StepUntil([&] { return Whole() == "Two"; });
    EXPECT_EQ(reads.size(), 2u);
    // Left alone, the phrase finishes by itself.
    StepUntil([&] { return !phrases->Typing(); }, 200);
    EXPECT_EQ(Shown(), "Two");
}

// An interstitial shown as the chapter opens: the first line waits under it, untyped, and types
// from its first letter once the ad has closed.
TEST_F(ReadingComfortsStory, TheFirstLineStartsTypingWhenTheAdOverItCloses) {
    auto ads = std::make_shared<platform::FakeAdService>();
    platform::Services::SetAds(ads);
    struct Restore {
        ~Restore() { platform::Services::UseFakes(); }
    } restore;
    ads->showingAd = true;
    ASSERT_NO_FATAL_FAILURE(Build(With(ReadingComforts::TextSpeed::Slow, false)));
    StepUntil([&] { return phrases->ShowsPhrase(); });
    StepSeconds(3);
    EXPECT_EQ(Shown(), "") << "nothing typed out under the ad";
    EXPECT_TRUE(phrases->Typing());
    ads->showingAd = false;
    Step();
    EXPECT_LE(Typewriter::CountLetters(Shown()), 1u) << Shown();
    Step(6);
    EXPECT_EQ(Shown().rfind("Ёж", 0), 0u) << "typing from the start: " << Shown();
}

TEST_F(ReadingComfortsStory, InstantTextShowsThePhraseWholeAsDesigned) {
    ASSERT_NO_FATAL_FAILURE(Build(ReadingComforts::AsDesigned()));
    StepUntil([&] { return phrases->ShowsPhrase(); });
    EXPECT_EQ(Shown(), "Ёж и ñandú");
    EXPECT_FALSE(phrases->Typing());
    EXPECT_EQ(phrases->activeBubble()->node().GetComponent<Typewriter>(), nullptr);
    Tap();
    StepUntil([&] { return Shown() == "Two"; });
    EXPECT_EQ(reads.size(), 2u);
}

TEST_F(ReadingComfortsStory, TheCueShowsOnlyWhileTheStoryWaitsForATap) {
    ASSERT_NO_FATAL_FAILURE(Build(With(ReadingComforts::TextSpeed::Fast, true)));
    StepUntil([&] { return phrases->ShowsPhrase(); });
    EXPECT_FALSE(CueShown()) << "letters still appear";
    StepUntil([&] { return !phrases->Typing(); });
    Step();
    ASSERT_TRUE(CueShown());
    EXPECT_EQ(cue->Shown()->parent(), &phrases->activeBubble()->node()) << "on the bubble on screen";
    Tap();  // "Two" waits its pre-message delay
    EXPECT_FALSE(CueShown());
    StepUntil([&] { return Whole() == "Two" && !phrases->Typing(); });
    Step();
    EXPECT_TRUE(CueShown());
    Tap();  // the pan of the next unit
    Step(30);
    EXPECT_FALSE(CueShown()) << "during the pan";
    teller->Pause();
    Step();
    EXPECT_FALSE(CueShown()) << "paused";
}

TEST_F(ReadingComfortsStory, WithTheCueOffNothingShows) {
    ASSERT_NO_FATAL_FAILURE(Build(With(ReadingComforts::TextSpeed::Instant, false)));
    for (int i = 0; i < 300; ++i) {
        if (teller->ClickAvailable()) sim->Tap(kStage);
        Step();
        ASSERT_FALSE(CueShown()) << "frame " << i;
        ASSERT_FALSE(teller->HasKeptTap());
    }
}

// Taps made during the 3 s pan, when the stage looks as if it waited.
struct KeptTapCase {
    const char* name;
    ReadingComforts::TextSpeed speed;
    bool tapCue;
    bool overControl;
    std::vector<std::string> reads;  // once everything settled
    bool kept;
};
void PrintTo(const KeptTapCase& c, std::ostream* out) { *out << c.name; }

class KeptTap : public ReadingComfortsStory, public ::testing::WithParamInterface<KeptTapCase> {};

TEST_P(KeptTap, OneTapDuringThePanIsKeptAndActedOnOnce) {
    const KeptTapCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Build(With(c.speed, c.tapCue)));
    platform::Node* menu = MakeNode("Menu");
    menu->AddComponent<platform::Canvas>();
    platform::Node* panel = menu->CreateChild("Panel");
    panel->rect() = {{0, 0}, {1, 0.3f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};  // a control across the top
    panel->AddComponent<platform::Image>();
    const platform::Vec2 where = c.overControl ? platform::Vec2{360, 200} : kStage;

    PlayUntil([&] { return Whole() == "Two" && teller->ClickAvailable() && !phrases->Typing(); });
    Tap();  // ends the first unit; the second pans for 3 s
    StepSeconds(1.0);
    ASSERT_FALSE(teller->ClickAvailable());
    Tap(where);
    StepSeconds(0.5);
    Tap(where);  // a second tap is not kept again
    EXPECT_EQ(teller->HasKeptTap(), c.kept);
    StepSeconds(4);
    EXPECT_EQ(reads, c.reads);
    EXPECT_FALSE(teller->HasKeptTap());
    if (c.speed != ReadingComforts::TextSpeed::Instant) {
        EXPECT_EQ(Shown(), "Three") << "the kept tap completed the phrase";
        EXPECT_FALSE(phrases->Typing());
    }
}

// A character's entrance (0.25 s) after a fixed background: a tap in it is kept as well, and
// two taps in it still read on only once.
TEST_F(ReadingComfortsStory, TwoTapsDuringAnEntranceReadOnOnce) {
    ASSERT_NO_FATAL_FAILURE(Build(With(ReadingComforts::TextSpeed::Instant, true),
                                  Story(R"("_bgMoveData": {"_fixed": true}, "_showCharacterOnStart": true)")));
    PlayUntil([&] { return Whole() == "Two" && teller->ClickAvailable(); });
    Tap();  // the finish actions, then the entrance
    StepUntil([&] { return reads.size() == 3; });
    ASSERT_FALSE(teller->ClickAvailable()) << "the entrance runs";
    Tap();
    Tap();
    ASSERT_FALSE(teller->ClickAvailable()) << "both taps landed during the entrance";
    EXPECT_TRUE(teller->HasKeptTap());
    StepSeconds(2);
    EXPECT_EQ(reads, (std::vector<std::string>{"Ёж и ñandú", "Two", "Three", "Four"}));
    EXPECT_EQ(Shown(), "Four");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptTap,
    ::testing::Values(
        KeptTapCase{"CueOffTheTapsAreLostAsDesigned", ReadingComforts::TextSpeed::Instant, false, false,
                    {"Ёж и ñandú", "Two", "Three"}, false},
        KeptTapCase{"InstantTextReadsOnOnce", ReadingComforts::TextSpeed::Instant, true, false,
                    {"Ёж и ñandú", "Two", "Three", "Four"}, true},
        KeptTapCase{"TypedTextIsCompleted", ReadingComforts::TextSpeed::Slow, true, false,
                    {"Ёж и ñandú", "Two", "Three"}, true},
        KeptTapCase{"ATapOverAControlIsNotKept", ReadingComforts::TextSpeed::Instant, true, true,
                    {"Ёж и ñandú", "Two", "Three"}, false}),
    [](const auto& info) { return std::string(info.param.name); });
