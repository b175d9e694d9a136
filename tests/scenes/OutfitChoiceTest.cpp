/*
 * Plays the outfit choice of a real chapter from the preview of an option to its purchase or
 * refusal. Set-up copies the shipped content, cuts the chapter down to its choice and launches it,
 * then steps frames until three options stand. The tests click an option, take the confirmation
 * panel that opens and click on, reading the result from the wallet, the saved preferences and the
 * count of shop requests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/ShopRequests.h"
#include "economy/Wallet.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/Json.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"
#include "story/SkinChangerPanel.h"
#include "story/UnitViewHandler.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The demo book's third chapter, built by the real scene builder from the shipped content cut to
// start at its outfit choice (evening dress 30, everyday dress 20, Grandma's locket free).
class OutfitChoiceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const fs::path root = tempDir / "content";
        fs::create_directories(root);
        // The chapter file is rewritten below, so the work is done on a copy and the shipped
        // content stays as it is.
        fs::copy(VELMORA_CONTENT_DIR, root, fs::copy_options::recursive);
        const fs::path chapter = root / "Story" / "Book_1_Chapter_3.json";
        // The reading stream is a temporary that closes at the end of this statement, before the
        // same path is opened for writing.
        Json json = Json::parse(std::ifstream(chapter));
        Json& parts = json["StoryChapter"]["Book_1_Chapter_3"]["_storyParts"];
        Json kept = Json::array();
        bool from = false;
        for (const auto& part : parts) {
            // Once the named part is met the flag stays true, so that part and all after it are
            // kept. If it were third of five, parts three to five would remain.
            from = from || part["name"] == "B1C3_Dress_Choice";
            if (from) kept.push_back(part);
        }
        parts = kept;
        // This stream also closes with its statement, so the text is on disk before the content is
        // loaded.
        std::ofstream(chapter) << json.dump();
        ASSERT_TRUE(ContentRoot::Set(root));
        audio = std::make_unique<AudioSystem>(AudioMode::Headless);
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
        GameScenes::Register(scenes(), content);
        ASSERT_TRUE(GameScenes::RegisterLaunch(scenes(), content, "Book_1_Chapter_3"));
        shopConnection = ShopRequests::Requested.Connect([this](ShopRequests::Currency, bool) { ++shopRequests; });
        scenes().LoadScene(GameScenes::Launch);
        // Waits at most 2000 frames for the options, so a chapter that never reaches its choice
        // fails the check below instead of hanging.
        for (int i = 0; i < 2000 && Options().size() < 3; ++i) Step();
        ASSERT_EQ(Options().size(), 3u);
        Step(30);
    }
    void TearDown() override {
        audio.reset();
        EngineFixture::TearDown();
    }
    std::vector<SkinChangerButton*> Options() {
        std::vector<SkinChangerButton*> out;
        // Without a handler the list is empty, which the waiting loops count on. The cast also
        // drops null entries and buttons of other kinds.
        if (auto* handler = FindObjectOfType<UnitViewHandler>())
            for (const auto& ref : handler->Buttons())
                if (auto* b = dynamic_cast<SkinChangerButton*>(ref.get())) out.push_back(b);
        return out;
    }
    // Reaches an absolute balance by adding the difference: with 80 held, a target of 50 adds -30.
    void SetCrystals(int crystals) { Wallet::Instance()->AddCrystals(crystals - Wallet::Instance()->Crystals()); }

    std::unique_ptr<AudioSystem> audio;
    std::shared_ptr<GameContent> content;
    int shopRequests = 0;
    // Members are destroyed in reverse order, so the connection goes before the counter its
    // callback raises.
    platform::ScopedConnection shopConnection;
};

TEST_F(OutfitChoiceTest, AnOptionIsPreviewedThenConfirmedChargedAndSaved) {
    SetCrystals(50);
    ASSERT_TRUE(Options()[0]->Button->Click());
    Step();
    auto* panel = FindObjectOfType<SkinChangerPanel>();
    ASSERT_NE(panel, nullptr) << "the confirmation opens";
    PurchaseButton* confirm = panel->ShownConfirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->Price(), 30);
    EXPECT_EQ(confirm->Phrase->text(), "Buy");
    EXPECT_FALSE(PlayerPrefs::GetString("Velmora_saved_skins").find("0a06") != std::string::npos)
        << "a preview saves nothing";
    ASSERT_TRUE(confirm->Button->Click());
    // 50 held less the price of 30.
    EXPECT_EQ(Wallet::Instance()->Crystals(), 20);
    EXPECT_EQ(FindObjectOfType<SkinChangerPanel>(), nullptr) << "the panel hides";
    EXPECT_NE(PlayerPrefs::GetString("Velmora_saved_skins").find("0a06"), std::string::npos)
        << "the evening dress is in the saved outfit";
    // The default of -1 tells a price saved as 0 from one that was never saved.
    EXPECT_EQ(PlayerPrefs::GetInt("dress/eveningpriceSaveKey", -1), 0) << "bought for good";
    for (int i = 0; i < 120 && !Options().empty(); ++i) Step();
    EXPECT_TRUE(Options().empty()) << "the option became the choice";
}

TEST_F(OutfitChoiceTest, TooFewCrystalsOpenTheShopAndTheConfirmationStays) {
    // 10 is below the everyday dress's price of 20, so confirming must ask for the shop once and
    // charge nothing.
    SetCrystals(10);
    ASSERT_TRUE(Options()[1]->Button->Click());
    Step();
    auto* panel = FindObjectOfType<SkinChangerPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->ShownConfirmation()->Button->Click());
    EXPECT_EQ(shopRequests, 1);
    EXPECT_EQ(Wallet::Instance()->Crystals(), 10);
    EXPECT_NE(FindObjectOfType<SkinChangerPanel>(), nullptr);
    // Back to the options: another one can be tried on.
    ASSERT_TRUE(panel->BackButton()->Button->Click());
    EXPECT_EQ(FindObjectOfType<SkinChangerPanel>(), nullptr);
    EXPECT_EQ(Options().size(), 3u);
}

}  // namespace
