// History, auto and skip on the real chapter scene, built by the chapter scene builder: what the
// history lists and how its panel is opened, scrolled and closed without a tap reaching the
// story; reading by itself after a delay that grows with the phrase; skipping what an earlier
// play read; and, with the comforts off, the chapter as designed.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Toasts.h"
#include "platform/core/Button.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/BackNavigator.h"
#include "scenes/ChapterStage.h"
#include "story/AutoReader.h"
#include "story/ReadUnits.h"
#include "story/ReadingComforts.h"
#include "story/ReadingHistory.h"
#include "ui/HistoryPanel.h"

using Mode = AutoReader::Mode;

namespace {

// Intro: the heroine speaks, the narrator answers, she thinks; a second unit of two phrases.
// Ask: two answers, each leading to a part of its own.
constexpr const char* kStory = R"({"StoryPart": {
  "Intro": {"_units": [
    {"name": "Hello", "LocalizationKeys": ["one", "two", "three"], "Phrases": ["1", "2", "3"],
     "_types": ["Speech", "Author", "Thought"], "_character": "Velmora", "_bgMoveData": {"_fixed": true}},
    {"name": "Stairs", "LocalizationKeys": ["four", "long"], "Phrases": ["4", "L"], "_types": ["Author", "Author"],
     "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
  "Ask": {"_variable": true, "_units": [{"type": "VariantUnit", "name": "Ask", "LocalizationKeys": ["yes", "no"],
     "Phrases": ["y", "n"], "_bgMoveData": {"_fixed": true}, "_nextParts": ["Yes", "No"], "_lastUnitInPart": true}]},
  "Yes": {"_units": [{"name": "AfterYes", "LocalizationKeys": ["five", "six"], "Phrases": ["5", "6"],
     "_types": ["Author", "Author"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
  "No": {"_units": [{"name": "AfterNo", "LocalizationKeys": ["six"], "Phrases": ["6"],
     "_types": ["Author"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}
}})";

constexpr const char* kLong = "A long line that takes a while to read, sixty letters or so";

// A unit of many long phrases: more than the panel shows at once.
std::string ManyLines(int count) {
    std::string keys, phrases;
    for (int i = 0; i < count; ++i) {
        keys += std::string(i ? ", " : "") + "\"long\"";
        phrases += std::string(i ? ", " : "") + "\"L\"";
    }
    return R"({"StoryPart": {"Many": {"_units": [{"name": "Many", "LocalizationKeys": [)" + keys +
           R"(], "Phrases": [)" + phrases + R"(], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]}}})";
}

}  // namespace

class ReadingComfortsTest : public ChapterFixture {
public:
    void SetUp() override {
        ChapterFixture::SetUp();
        // Texts of their own in two languages, the heroine's name and the panel's own texts.
        std::string csv = "Key,RU,EN,ES\nvelmora,Вельмора,Velmora,Velmora\n";
        csv += std::string("long,Длинная строка,\"") + kLong + "\",x\n";
        csv += "CMF_HIST_TITLE,История,History,x\nCMF_HIST_CHOICE,Ваш выбор,Your choice,x\n";
        csv += "CMF_HIST_EMPTY,Пусто,Empty,x\n";
        for (const char* word : {"one", "two", "three", "four", "five", "six", "yes", "no"})
            csv += std::string(word) + ",ру-" + word + "," + Capital(word) + ",x\n";
        WriteContentFile("Localization/Test.csv", csv);
        // Choosing a language reads the tables again.
        platform::LocalizationTable::SetCurrentLanguage("RU");
        platform::LocalizationTable::SetCurrentLanguage("EN");
        ReadingComforts::Current().history = true;
        ReadingComforts::Current().autoAndSkip = true;
    }

    // Call through ASSERT_NO_FATAL_FAILURE.
    void Build(const std::string& json, const std::vector<std::string>& parts) {
        content = Load(json);
        ASSERT_TRUE(content);
        std::vector<const StoryPart*> list;
        for (const auto& name : parts) list.push_back(content->FindPart(name));
        BuildStage(list);
        reads.clear();
        reader->UnitReaded.Add([this](const std::string& text, const StoryUnit&, int) { reads.push_back(text); });
        history = platform::FindObjectOfType<ReadingHistory>();
        panel = platform::FindObjectOfType<HistoryPanel>();
        autoReader = platform::FindObjectOfType<AutoReader>();
        ASSERT_TRUE(history && panel && autoReader);
    }
    void Build() { Build(kStory, {"Intro", "Ask", "Yes", "No"}); }

    platform::Button* RowButton(const char* name) const {
        platform::Node* node = scene->FindRoot("StoryCanvas")->Find(std::string("ReadingButtons/") + name);
        return node ? node->GetComponent<platform::Button>() : nullptr;
    }
    platform::Button* CloseButton() const {
        return scene->FindRoot("HistoryCanvas")->Find("History/CloseButton")->GetComponent<platform::Button>();
    }
    // The texts on the panel's entries, top to bottom, each "speaker|text".
    std::vector<std::string> PanelEntries() const {
        std::vector<std::string> out;
        platform::Node* content = panel->Scroll()->content();
        for (int i = 0; i < content->childCount(); ++i) {
            platform::Node* entry = content->child(i);
            if (entry->IsDestroying()) continue;
            platform::Node* name = entry->FindChild("Speaker");
            out.push_back((name ? name->GetComponent<platform::Text>()->text() : "") + "|" +
                          entry->FindChild("Text")->GetComponent<platform::Text>()->text());
        }
        return out;
    }
    // Ends the run: the next build starts the chapter from its first part.
    void LeaveChapter() {
        DestroyStage();
        for (const char* key : {"Book_1", "Book_1_scene", "Book_1_music"}) platform::PlayerPrefs::DeleteKey(key);
        progress = BookProgressData(ConstantKeys::SaverKeys::Book_1, "Book_1");
    }
    // Waits for the story to wait for a tap on `text`.
    void WaitOn(const std::string& text) {
        StepUntil([&] { return Shown() == text && teller->ClickAvailable(); });
    }
    // A press on the stage held and dragged by `dy` pixels over a few frames, then released.
    void Drag(platform::Vec2 from, float dy) {
        sim->Press(from);
        Step();
        for (int i = 1; i <= 4; ++i) {
            sim->Move({from.x, from.y + dy * static_cast<float>(i) / 4});
            Step();
        }
        sim->Release();
        Step();
    }

    std::shared_ptr<const StoryContent> content;
    std::vector<std::string> reads;
    ReadingHistory* history = nullptr;
    HistoryPanel* panel = nullptr;
    AutoReader* autoReader = nullptr;
};

TEST_F(ReadingComfortsTest, HistoryListsTheLinesReadWithTheirSpeakersAndTheChoiceTakenInTheCurrentLanguage) {
    ASSERT_NO_FATAL_FAILURE(Build());
    PlayUntil([&] { return teller->VariantsShowed() && Buttons().size() == 2 && Buttons()[1]->Button->AcceptsPresses(); });
    Buttons()[1]->Button->Click();  // "No"
    WaitOn("Six");

    ASSERT_TRUE(RowButton("HistoryButton")->Click());
    ASSERT_TRUE(panel->IsOpen());
    const std::vector<std::string> english{"Velmora|One", "|Two", "Velmora|Three", "|Four", std::string("|") + kLong,
                                           "Your choice|\u25B8 No", "|Six"};
    EXPECT_EQ(PanelEntries(), english) << "the narrator has no name; only the choice taken is listed";

    platform::LocalizationTable::SetCurrentLanguage("RU");
    Step();
    const std::vector<std::string> russian{"Вельмора|Ру-one", "|Ру-two", "Вельмора|Ру-three", "|Ру-four",
                                           "|Длинная строка", "Ваш выбор|\u25B8 Ру-no", "|Ру-six"};
    EXPECT_EQ(PanelEntries(), russian) << "an open panel follows the language";
    EXPECT_EQ(reads.size(), 6u) << "nothing was read while it was open";
}

TEST_F(ReadingComfortsTest, AResumedChapterKeepsTheLinesReadBeforeItsSavedPartAndANewStartForgetsThem) {
    auto texts = [&] {
        std::vector<std::string> out;
        for (const ReadingHistory::Line& line : history->Lines()) out.push_back(line.text);
        return out;
    };
    const std::vector<std::string> intro{"One", "Two", "Three", "Four", kLong};
    auto choicesUp = [&] { return teller->VariantsShowed() && Buttons().size() == 2 && Buttons()[0]->Button->AcceptsPresses(); };

    // Left at the choice: its part is the saved one.
    ASSERT_NO_FATAL_FAILURE(Build());
    PlayUntil(choicesUp);
    DestroyStage();
    ASSERT_NO_FATAL_FAILURE(Build());
    StepUntil(choicesUp);
    EXPECT_EQ(texts(), intro) << "the lines before the saved part, once each";

    // Left inside the alternative chosen: it was never saved, so the choice comes again and
    // what was read after it is gone with it.
    Buttons()[0]->Button->Click();
    WaitOn("Five");
    EXPECT_EQ(history->Lines().size(), intro.size() + 2);
    DestroyStage();
    ASSERT_NO_FATAL_FAILURE(Build());
    StepUntil(choicesUp);
    EXPECT_EQ(texts(), intro);

    // Started anew, it has read nothing yet.
    LeaveChapter();
    ASSERT_NO_FATAL_FAILURE(Build());
    WaitOn("One");
    EXPECT_EQ(texts(), std::vector<std::string>{"One"});
}

TEST_F(ReadingComfortsTest, TheHistoryStartsAtTheNewestLineScrollsByDraggingAndClosesWhereTheStoryWas) {
    constexpr int kLines = 40;
    ASSERT_NO_FATAL_FAILURE(Build(ManyLines(kLines), {"Many"}));
    for (int i = 0; i < kLines - 1; ++i) {
        WaitOn(kLong);
        Tap();
        Step();
    }
    StepUntil([&] { return reads.size() == kLines && teller->ClickAvailable(); });
    ASSERT_TRUE(RowButton("HistoryButton")->Click());
    Step();
    platform::ScrollRect* scroll = panel->Scroll();
    const platform::Rect view = platform::RectLayoutMath::ScreenRect(scroll->node());
    const platform::Node* content = scroll->content();
    ASSERT_GT(platform::RectLayoutMath::ScreenRect(*content).h, view.h) << "the fixture must overflow the panel";
    const platform::Rect newest = platform::RectLayoutMath::ScreenRect(*content->child(content->childCount() - 1));
    EXPECT_LE(newest.y + newest.h, view.y + view.h + 1) << "the newest line is in view";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);

    // Dragging down brings the older lines in; none of it reaches the story.
    const platform::Vec2 middle{view.x + view.w / 2, view.y + view.h / 3};
    Drag(middle, 400);
    Step(60);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.1f);
    ASSERT_TRUE(panel->IsOpen());

    Tap(CenterOf(*CloseButton()));
    Step();
    EXPECT_FALSE(panel->IsOpen());
    Step(30);
    EXPECT_EQ(reads.size(), static_cast<size_t>(kLines)) << "closing reads nothing";
    EXPECT_EQ(Shown(), kLong);
    EXPECT_TRUE(teller->ClickAvailable()) << "the story waits for a tap as before";
}

TEST_F(ReadingComfortsTest, ASwipeDownOpensTheHistoryAndNoPressOverThePanelOrKeyReadsOn) {
    ASSERT_NO_FATAL_FAILURE(Build());
    WaitOn("One");
    Drag({360, 500}, 200);
    ASSERT_TRUE(panel->IsOpen()) << "a swipe down on the stage opens the history";
    EXPECT_EQ(history->size(), 1u);

    for (platform::Vec2 where : {platform::Vec2{360, 640}, kStage, platform::Vec2{100, 1200}}) Tap(where);
    platform::Input::QueueKey(platform::Key::Space);
    Step(30);
    EXPECT_EQ(reads, std::vector<std::string>{"One"});

    Tap(CenterOf(*CloseButton()));
    Step(30);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(reads, std::vector<std::string>{"One"}) << "the press on the close button is not a tap on the story";

    // A short drag is a tap, read when released; a drag up is not a swipe down.
    Drag(kStage, 20);
    WaitOn("Two");
    Drag({360, 700}, -300);
    WaitOn("Three");
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(ReadingComfortsTest, BackClosesTheHistoryAndReadsNothing) {
    ASSERT_NO_FATAL_FAILURE(Build());
    WaitOn("One");
    ASSERT_TRUE(RowButton("HistoryButton")->Click());
    Step();
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(BackNavigator::GoBack());
    Step(30);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(reads, std::vector<std::string>{"One"});
    EXPECT_TRUE(teller->ClickAvailable()) << "the story waits for a tap as before";
    // With the history closed, Back goes on to the in-game menu, still reading nothing.
    EXPECT_TRUE(BackNavigator::GoBack());
    Step();
    EXPECT_EQ(reads, std::vector<std::string>{"One"});
}

TEST(AutoReaderDelay, GrowsByTheLetterNotByTheByte) {
    struct Case {
        const char* phrase;
        int letters;
    } cases[] = {{"", 0}, {"Hi", 2}, {"Ab c", 3}, {"Да", 2}, {"¿Sí?", 4}, {"  \n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        EXPECT_FLOAT_EQ(AutoReader::AutoDelay(c.phrase),
                        AutoReader::BaseSeconds + AutoReader::SecondsPerLetter * static_cast<float>(c.letters));
    }
}

TEST_F(ReadingComfortsTest, AutoReadsOnAfterADelayThatGrowsWithThePhraseAndATapStopsItWithoutReading) {
    ASSERT_NO_FATAL_FAILURE(Build());
    WaitOn("One");
    ASSERT_TRUE(RowButton("AutoButton")->Click());
    EXPECT_EQ(autoReader->mode(), Mode::Auto);
    EXPECT_TRUE(RowButton("AutoButton")->node().FindChild("On")->activeSelf()) << "the button shows it is on";

    // How long each phrase stays on screen, from the frame the story waits until it reads on.
    auto stay = [&](const std::string& shown) {
        WaitOn(shown);
        const double from = platform::Time::time();
        StepUntil([&] { return !teller->ClickAvailable(); }, 1200);
        return platform::Time::time() - from;
    };
    const double shortStay = stay("Four");
    const double longStay = stay(kLong);
    const double frame = 1.0 / 60;
    EXPECT_NEAR(shortStay, AutoReader::AutoDelay("Four"), 3 * frame);
    EXPECT_NEAR(longStay, AutoReader::AutoDelay(kLong), 3 * frame);
    EXPECT_GT(longStay, shortStay + 2);

    // It waits at the choice for the player, and reads on after it.
    StepUntil([&] { return teller->VariantsShowed() && Buttons().size() == 2 && Buttons()[0]->Button->AcceptsPresses(); });
    StepSeconds(10);
    EXPECT_TRUE(teller->VariantsShowed());
    EXPECT_EQ(autoReader->mode(), Mode::Auto);
    Buttons()[0]->Button->Click();  // "Yes"
    WaitOn("Five");
    StepUntil([&] { return Shown() == "Six"; }, 600);

    // A tap on the stage stops it and is not read as a tap.
    WaitOn("Six");
    const size_t before = reads.size();
    Tap();
    Step();
    EXPECT_EQ(autoReader->mode(), Mode::Off);
    StepSeconds(10);
    EXPECT_EQ(reads.size(), before);
    EXPECT_FALSE(RowButton("AutoButton")->node().FindChild("On")->activeSelf());
}

TEST_F(ReadingComfortsTest, AutoWaitsWhileTheHistoryIsOpen) {
    ASSERT_NO_FATAL_FAILURE(Build());
    WaitOn("One");
    RowButton("AutoButton")->Click();
    RowButton("HistoryButton")->Click();
    StepSeconds(10);
    EXPECT_EQ(reads, std::vector<std::string>{"One"});
    CloseButton()->Click();
    StepUntil([&] { return reads.size() == 2; }, 600);
    EXPECT_EQ(reads.back(), "Two");
}

TEST_F(ReadingComfortsTest, SkipRunsThroughWhatAnEarlierPlayReadAndStopsAtTheFirstUnreadPhrase) {
    // The first play reads into the second unit, then leaves.
    ASSERT_NO_FATAL_FAILURE(Build());
    PlayUntil([&] { return Shown() == "Four" && teller->ClickAvailable(); });
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(ReadUnits::KeyFor(scene->name())));
    LeaveChapter();

    ASSERT_NO_FATAL_FAILURE(Build());
    std::vector<std::string> toasts;
    platform::ScopedConnection heard = Toasts::Shown.Connect([&](const std::string& key, int) { toasts.push_back(key); });
    WaitOn("One");
    ASSERT_TRUE(RowButton("SkipButton")->Click());
    StepUntil([&] { return autoReader->mode() == Mode::Off; }, 600);
    WaitOn(kLong);
    EXPECT_EQ(reads, (std::vector<std::string>{"One", "Two", "Three", "Four", kLong}))
        << "it stops on the first phrase never seen, across the unit's end";
    EXPECT_EQ(toasts, std::vector<std::string>{"SCN_TOAST_SKIP_UNREAD"}) << "and says why";
    StepSeconds(10);
    EXPECT_EQ(reads.size(), 5u) << "and waits there for the player";
}

TEST_F(ReadingComfortsTest, SkipStopsAtAChoiceEvenWhenWhatFollowsWasRead) {
    ASSERT_NO_FATAL_FAILURE(Build());
    PlayUntil([&] { return teller->VariantsShowed() && Buttons().size() == 2 && Buttons()[0]->Button->AcceptsPresses(); });
    Buttons()[0]->Button->Click();
    PlayUntil([&] { return Shown() == "Six" && teller->ClickAvailable(); });
    LeaveChapter();

    ASSERT_NO_FATAL_FAILURE(Build());
    WaitOn("One");
    RowButton("SkipButton")->Click();
    StepUntil([&] { return teller->VariantsShowed(); }, 900);
    Step(5);
    EXPECT_EQ(autoReader->mode(), Mode::Off);
    EXPECT_EQ(reads.size(), 5u);
    StepSeconds(5);
    EXPECT_TRUE(teller->VariantsShowed()) << "the player chooses";
}

TEST_F(ReadingComfortsTest, WithTheComfortsOffNothingShowsAndTheChapterPlaysAsDesigned) {
    ReadingComforts::Current() = ReadingComforts::AsDesigned();
    ASSERT_NO_FATAL_FAILURE(Build());
    for (const char* name : {"HistoryButton", "AutoButton", "SkipButton"}) {
        SCOPED_TRACE(name);
        Step();
        EXPECT_FALSE(RowButton(name)->node().activeSelf());
    }
    WaitOn("One");
    EXPECT_FALSE(teller->TapsTakenOver());

    // The press reads on at once, as designed; a drag down is a press like any other.
    sim->Press(kStage);
    Step();
    EXPECT_FALSE(teller->ClickAvailable()) << "read on the press, not on the release";
    sim->Release();
    Step();
    WaitOn("Two");
    Drag({360, 500}, 200);
    WaitOn("Three");
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(history->size(), 0u);

    PlayUntil([&] { return teller->VariantsShowed(); });
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(ReadUnits::KeyFor(scene->name())));
}
