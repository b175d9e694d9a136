// Resuming a chapter at the very line: where the story is taken up after the chapter scene is
// built again over the same store, what it costs, and what a kept line it cannot use does.
#include <filesystem>
#include <memory>

#include "scenes/ChapterStage.h"
#include "scenes/PersistentLayer.h"
#include "ads/Ads.h"
#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/services/FakeAdService.h"
#include "platform/store/PlayerPrefs.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"
#include "stage/EmotionViewer.h"
#include "story/PaidChoices.h"
#include "story/PurchaseButton.h"
#include "story/ReadingComforts.h"

using namespace platform;

namespace {

// A choice of a free and a crystal answer, each leading to its own part, then an ending part
// of two units, the second of which pans its picture and changes the music.
constexpr const char* kStory = R"({
  "AudioData": {"Music": {"_clips": ["theme1", "theme2"]}},
  "StoryPart": {
    "Ask": {"_variable": true, "_units": [{"type": "VariantUnit", "name": "Q",
        "LocalizationKeys": ["yes", "no"], "Phrases": ["y", "n"], "_bgMoveData": {"_fixed": true},
        "_rewardButtonsTypes": ["Free", "Purchase"], "_price": [0, 12],
        "_nextParts": ["A", "B"], "_lastUnitInPart": true}]},
    "A": {"_units": [{"LocalizationKeys": ["one"], "Phrases": ["1"], "_bgMoveData": {"_fixed": true}, "_lastUnitInPart": true}]},
    "B": {"_units": [{"LocalizationKeys": ["two"], "Phrases": ["2"], "_bgMoveData": {"_fixed": true},
                      "_backgroundMusicData": "Music", "Music": "theme1"},
                     {"LocalizationKeys": ["three"], "Phrases": ["3"], "_bgMoveData": {"_fixed": true},
                      "_character": "Vanessa", "_showCharacterOnStart": true, "_emotions": ["smiling"],
                      "_lastUnitInPart": true}]},
    "End": {"_units": [{"LocalizationKeys": ["four", "five"], "Phrases": ["4", "5"], "_bgMoveData": {"_fixed": true}},
                       {"LocalizationKeys": ["six"], "Phrases": ["6"], "_bgMoveData": {"_start": 0, "_finish": -3, "_wideStart": 0, "_wideFinish": -3},
                        "_backgroundMusicData": "Music", "Music": "theme2", "_lastUnitInPart": true}]}
  }})";

class ResumeAtLineTest : public ChapterFixture {
protected:
    void SetUp() override {
        ChapterFixture::SetUp();
        // The shipped cast, so characters stand on the stage.
        std::filesystem::copy(std::filesystem::path(VELMORA_CONTENT_DIR) / "Skeletons", tempDir / "content" / "Skeletons",
                              std::filesystem::copy_options::recursive);
        ReadingComforts::Current().resumeAtLine = true;
        ads = std::make_shared<FakeAdService>();
        Services::SetAds(ads);
        Services::Attach(*engine);
        wallet = PersistentLayer::BuildEconomy(*scene);
        content = Load(kStory);
        ASSERT_TRUE(content);
        wallet->AddCrystals(20 - wallet->Crystals());
    }
    void TearDown() override {
        Services::Detach(*engine);
        ChapterFixture::TearDown();
    }
    // The chapter scene built (again) over the same store; steps until it shows something.
    void Open() {
        std::vector<const StoryPart*> parts;
        for (const char* name : {"Ask", "A", "B", "End"}) parts.push_back(content->FindPart(name));
        BuildStage(parts);
        Prefab plain = [](Node& node) { VariantViewer::BuildPlainButtonOf(node, ConstantKeys::RewardButtons::Purchase); };
        variants->SetPurchaseButtonTemplate(plain);
        StepUntil([&] { return Buttons().size() == 2 || !Shown().empty(); });
    }
    void Reopen() {
        DestroyStage();
        Open();
    }
    // Pays for the crystal answer and plays on to `phrase`.
    void PayAndPlayTo(const std::string& phrase) {
        Open();
        ASSERT_EQ(Buttons().size(), 2u);
        ASSERT_TRUE(Buttons()[1]->Button->Click());
        PlayUntil([&] { return Shown() == phrase; });
        ASSERT_EQ(wallet->Crystals(), 8);
    }
    std::string SavedPart() {
        std::string part;
        progress.TryReadPart(part);
        return part;
    }
    std::vector<std::string> ListedParts() const {
        std::vector<std::string> names;
        for (const StoryPart* part : toggler->StoryParts()) names.push_back(part->name());
        return names;
    }
    std::string Line() const { return PlayerPrefs::GetString("Book_1_line"); }

    std::shared_ptr<FakeAdService> ads;
    std::shared_ptr<const StoryContent> content;
    Wallet* wallet = nullptr;
};

TEST_F(ResumeAtLineTest, InsideAPaidAlternativeTheStoryGoesOnWithoutTheChoiceOrASecondCharge) {
    ASSERT_NO_FATAL_FAILURE(PayAndPlayTo("Two"));
    Reopen();
    EXPECT_EQ(Shown(), "Two");
    EXPECT_TRUE(Buttons().empty()) << "resumed inside the alternative, not at the choice";
    EXPECT_FALSE(teller->VariantsShowed());
    EXPECT_EQ(music->activeClip(), "theme1");
    EXPECT_TRUE(PaidChoices::IsPaid(PaidChoices::Kind::Crystals, 1)) << "the payment is kept while its part plays";
    EXPECT_EQ(ListedParts(), (std::vector<std::string>{"Ask", "B", "End"})) << "the other alternative is struck";

    // The next tap goes on as if the chapter had never closed.
    Tap();
    StepUntil([&] { return Shown() == "Three"; });
    PlayUntil([&] { return Shown() == "Four"; });
    EXPECT_EQ(SavedPart(), "End");
    EXPECT_EQ(wallet->Crystals(), 8);
    EXPECT_FALSE(PaidChoices::IsPaid(PaidChoices::Kind::Crystals, 1)) << "spent once the story moved on";
}

// A record of the paid choices that cannot be read is dropped from the store and said once.
TEST_F(ResumeAtLineTest, AnUnreadablePaidRecordIsDroppedAndSaidOnce) {
    ASSERT_NO_FATAL_FAILURE(PayAndPlayTo("Two"));
    const std::string key = "Book_1_paid";
    ASSERT_TRUE(PlayerPrefs::HasKey(key));
    for (const std::string& text : {R"({"part":")" + SavedPart() + R"(","paid":[3]})", std::string("not json")}) {
        SCOPED_TRACE(text);
        PlayerPrefs::SetString(key, text);
        log->Clear();
        EXPECT_FALSE(PaidChoices::IsPaid(PaidChoices::Kind::Crystals, 1));
        EXPECT_FALSE(PaidChoices::IsPaid(PaidChoices::Kind::Crystals, 1));
        size_t said = 0;
        for (const LogEntry& entry : log->entries()) said += entry.text.find("cannot be read") != std::string::npos;
        EXPECT_EQ(said, 1u);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
    }
}

// Left after the tap that ends a part but before the next part's first phrase showed: the next
// part is already saved, and the story is still taken up at the phrase last seen.
TEST_F(ResumeAtLineTest, LeftBetweenTwoPartsItResumesAtTheLastPhraseOfTheFirst) {
    ASSERT_NO_FATAL_FAILURE(PayAndPlayTo("Three"));
    Tap();
    StepUntil([&] { return SavedPart() == "End"; });
    ASSERT_NE(Shown(), "Four");
    Reopen();
    EXPECT_EQ(Shown(), "Three");
    EXPECT_TRUE(Buttons().empty());
    // The character that entered with the phrase stands on stage, with its emotion.
    CharacterMover* current = FindObjectOfType<CharacterViewer>()->CurrentCharacter();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->node().name(), "Vanessa");
    EXPECT_TRUE(current->IsOnStage());
    EXPECT_EQ(FindObjectOfType<EmotionViewer>()->PreviousEmotion(), "smiling");
    Tap();
    StepUntil([&] { return Shown() == "Four"; });
    EXPECT_EQ(SavedPart(), "End");
    EXPECT_EQ(wallet->Crystals(), 8);
}

// The unit after the phrase starts a new track and a pan before its phrase shows; leaving then
// comes back to the phrase before it, with the music that played there and the character the
// part before left on stage, and the tap after it plays the pan and the new track as the
// first time.
TEST_F(ResumeAtLineTest, TheMusicPictureAndCastAreThoseOfThePhraseNotOfTheUnitAfterIt) {
    ASSERT_NO_FATAL_FAILURE(PayAndPlayTo("Five"));
    Tap();
    StepUntil([&] { return music->activeClip() == "theme2"; });
    ASSERT_TRUE(background->IsMoving());
    Reopen();
    EXPECT_EQ(Shown(), "Five");
    EXPECT_EQ(music->activeClip(), "theme1");
    // The character the part before left on stage is still there.
    CharacterMover* current = FindObjectOfType<CharacterViewer>()->CurrentCharacter();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->node().name(), "Vanessa");
    EXPECT_TRUE(current->IsOnStage());
    EXPECT_EQ(FindObjectOfType<EmotionViewer>()->PreviousEmotion(), "smiling");
    EXPECT_FLOAT_EQ(background->node().position().x, 0);
    EXPECT_FALSE(background->IsMoving());
    Tap();
    StepUntil([&] { return Shown() == "Six"; });
    EXPECT_EQ(music->activeClip(), "theme2");
    EXPECT_FLOAT_EQ(background->node().position().x, -3);

    // Resumed at the panned phrase, the chapter's last, the picture stands where the pan left
    // it, at once, and the character who stood on stage still does.
    Reopen();
    EXPECT_EQ(Shown(), "Six");
    EXPECT_FLOAT_EQ(background->node().position().x, -3);
    EXPECT_FALSE(background->IsMoving());
    EXPECT_EQ(music->activeClip(), "theme2");
    CharacterMover* last = FindObjectOfType<CharacterViewer>()->CurrentCharacter();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->node().name(), "Vanessa");
    EXPECT_TRUE(last->IsOnStage());
}

TEST_F(ResumeAtLineTest, AKeptLineThatNoLongerFitsFallsBackToTheSavedPartWithOneLogLine) {
    ASSERT_NO_FATAL_FAILURE(PayAndPlayTo("Two"));
    const std::string good = Line();
    ASSERT_NE(good.find("\"played\":\"B\""), std::string::npos) << good;
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"not JSON", "{\"part\": \"Ask\", "},
        {"not a record", "[1, 2]"},
        {"a unit past the part", with("\"unit\":0", "\"unit\":7")},
        {"a phrase past the unit", with("\"phrase\":0", "\"phrase\":4")},
        {"a negative phrase", with("\"phrase\":0", "\"phrase\":-1")},
        {"a part this chapter has not", with("\"part\":\"Ask\"", "\"part\":\"Gone\"")},
        {"a part the choice does not lead to", with("\"played\":\"B\"", "\"played\":\"End\"")},
        {"a part the story has left", with("\"part\":\"Ask\"", "\"part\":\"A\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetString("Book_1_line", c.line);
        log->Clear();
        Reopen();
        // As without the comfort: the saved choice part offers its choices again, already paid.
        ASSERT_EQ(Buttons().size(), 2u);
        EXPECT_TRUE(dynamic_cast<PurchaseButton*>(Buttons()[1])->AlreadyBought());
        size_t lines = 0;
        for (const LogEntry& entry : log->entries()) lines += entry.text.find("Book_1_line") != std::string::npos;
        EXPECT_EQ(lines, 1u);
    }
}

TEST_F(ResumeAtLineTest, WithTheComfortOffTheChapterResumesAtItsSavedPartAndKeepsNoLine) {
    ASSERT_NO_FATAL_FAILURE(PayAndPlayTo("Two"));
    ASSERT_FALSE(Line().empty());
    ReadingComforts::Current().resumeAtLine = false;
    Reopen();
    EXPECT_EQ(Buttons().size(), 2u);
    EXPECT_FALSE(PlayerPrefs::HasKey("Book_1_line"));
    ASSERT_TRUE(Buttons()[1]->Button->Click());
    PlayUntil([&] { return Shown() == "Two"; });
    EXPECT_FALSE(PlayerPrefs::HasKey("Book_1_line"));
    EXPECT_EQ(wallet->Crystals(), 8);
}

}  // namespace
