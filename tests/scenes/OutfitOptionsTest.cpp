// Every option of the demo's outfit choices (the dinner dress, and what to do with Grandma's box,
// whose last option puts the locket on), taken as a player meets them: in the chapter opened by
// itself, in the chapter taken up again at the choice, and in the chapter opened from home. Each
// must say what was picked, charge its price, dress the heroine and store what she wears.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "books/SceneManagement.h"
#include "content/BookInformation.h"
#include "customization/SavedSkins.h"
#include "customization/SkinInitializer.h"
#include "economy/Wallet.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "scenes/StoryAutoplay.h"
#include "scenes/StoryTranscript.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"
#include "story/SkinChangerPanel.h"
#include "story/StoryTeller.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"
#include "support/EngineFixture.h"

using namespace platform;
using Velmora2::Castomization::SkinInitializer;

namespace {

constexpr const char* kChapter = "Book_1_Chapter_3";
// Covers the dearest path the table takes: the everyday dress at 20 and then the locksmith at 15
// cost 35 and leave 5.
constexpr int kCrystals = 40;

// Alone and Resumed both load the launch scene; Resumed loads it a second time once the choice is
// up. FromHome moves the book's progress to the chapter and enters it through the home scene.
enum class Start { Alone, Resumed, FromHome };

// One pick and what it must lead to. The option, text, kind and price are joined by tabs into the
// line expected in the transcript.
struct OptionCase {
    const char* choicePart;  // the choice's part, as the transcript names it
    int option;
    const char* text;
    const char* kind;
    int price;
    const char* worn;      // a skin she wears after the pick
    const char* notWorn;   // one she does not (or "")
    const char* guid;      // the stored GUID of `worn`
};

// GUIDs from Skins/SkinDataBase.json.
const OptionCase kCases[] = {
    {"B1C3_Dress_Choice", 0, "The evening dress", "outfit", 30, "dress/evening", "dress/red", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a06"},
    {"B1C3_Dress_Choice", 1, "The everyday dress", "outfit", 20, "dress/casual", "dress/red", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a09"},
    {"B1C3_Dress_Choice", 2, "Grandma's locket", "outfit", 0, "necklace", "", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a07"},
    // The box, after the everyday dress (20) was bought: the first three leave her as she is.
    {"B1C3_Letter_Choice", 0, "Leave the box sealed", "free", 0, "dress/casual", "necklace", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a09"},
    {"B1C3_Letter_Choice", 1, "Call the locksmith", "crystals", 15, "dress/casual", "necklace", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a09"},
    {"B1C3_Letter_Choice", 2, "Ask Dimitriy", "advertisement", 0, "dress/casual", "necklace", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a09"},
    {"B1C3_Letter_Choice", 3, "Wear the locket", "outfit", 0, "necklace", "", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a07"},
};

// One engine and one transcript serve all rows of the table, so the test itself has to clear the
// preferences and the transcript before each row.
class OutfitOptionsTest : public EngineFixture, public ::testing::WithParamInterface<Start> {
protected:
    // The content root must be set before GameContent loads, and both scene registrations need the
    // loaded content. English is chosen because the rows compare option texts word for word.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
        audio = std::make_unique<AudioSystem>(AudioMode::Headless);
        Screen::SetSize(720, 1280);
        Input::SetPointerRouter(&EventSystem::current());
        sim = std::make_unique<InputSimulator>(*engine);
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
        LocalizationTable::SetCurrentLanguage("EN");
        GameScenes::Register(scenes(), content);
        ASSERT_TRUE(GameScenes::RegisterLaunch(scenes(), content, kChapter));
        // The transcript sits in the persistent scene because OpenAt loads several scenes in one
        // run; in a scene that gets replaced it would be lost, and offsets into its text would
        // mean nothing.
        transcript = scenes().persistentScene().CreateRoot("Transcript")->AddComponent<StoryTranscript>();
        transcript->SetOutput(&out);
        transcript->SetContent(content);
    }
    void TearDown() override {
        sim.reset();
        audio.reset();
        EngineFixture::TearDown();
    }

    BookInformation* Book() {
        for (const auto& entry : content->Chapters())
            if (entry.scene == kChapter) return entry.book;
        return nullptr;
    }
    // Opens the chapter the way `start` says, with a wallet of kCrystals, and taps up to the
    // choice of `part` (taking the everyday dress on the way to the box).
    void OpenAt(Start start, const std::string& part) {
        if (start == Start::FromHome) {
            BookInformation* book = Book();
            ASSERT_NE(book, nullptr);
            book->Restart();
            while (book->CurrentChapterScene() != kChapter) {
                book->BuyNextChapter();
                book->UpdateChapterLevel();
            }
            book->SaveProgress();
            scenes().LoadScene(std::string(SceneNames::Home));
            StepSeconds(1.5);
            ASSERT_NE(SceneManagement::Instance(), nullptr);
            SceneManagement::Instance()->LoadCurrentBookChapter(book);
        } else {
            scenes().LoadScene(GameScenes::Launch);
        }
        // The wallet may not exist right after the load is asked for, so it gets up to 600 frames
        // to appear.
        for (int i = 0; i < 600 && !Wallet::Instance(); ++i) Step();
        ASSERT_NE(Wallet::Instance(), nullptr);
        // Adds the difference, which can be negative: a balance of 100 gets -60. Prices are then
        // paid from a known 40.
        Wallet::Instance()->AddCrystals(kCrystals - Wallet::Instance()->Crystals());
        ASSERT_NO_FATAL_FAILURE(TapToChoice("B1C3_Dress_Choice", 0));
        if (start == Start::FromHome) {
            const std::string text = out.str();
            EXPECT_LT(text.find("scene\tHome\n"), text.find(std::string("scene\t") + kChapter + "\n")) << text;
        }
        // The box is offered after the dress, so a dress has to be picked first. Option 1 costs 20
        // and leaves 20, enough for the locksmith's 15. The offset is read after that pick, so
        // earlier lines cannot satisfy the wait.
        if (part != "B1C3_Dress_Choice") {
            ASSERT_NO_FATAL_FAILURE(Pick(1));
            ASSERT_NO_FATAL_FAILURE(TapToChoice(part, out.str().size()));
        }
        if (start == Start::Resumed) {
            // Closed at the choice and opened again: the chapter takes up at that part.
            const size_t before = out.str().size();
            scenes().LoadScene(GameScenes::Launch);
            ASSERT_NO_FATAL_FAILURE(TapToChoice(part, before));
            // The first part line after reopening must already be the choice's. Had the chapter
            // begun at an earlier part, the first search would stop there and the second further
            // on, and the positions would differ.
            EXPECT_EQ(out.str().find("part\t", before), out.str().find("part\t" + part, before))
                << "resumed elsewhere: " << out.str().substr(before);
        }
    }
    // The choice of `part` is on screen, entered after `from` in the transcript.
    bool ChoicesShown(const std::string& part, size_t from) {
        // Both objects are looked up on each call because scene loads replace them. They cannot
        // tell one choice from another, so the transcript must also name the part; the closing
        // newline keeps a longer name with the same beginning from matching.
        StoryTeller* teller = FindObjectOfType<StoryTeller>();
        UnitViewHandler* viewer = FindObjectOfType<UnitViewHandler>();
        return teller && teller->VariantsShowed() && viewer && !viewer->Buttons().empty() &&
               out.str().find("part\t" + part + "\n", from) != std::string::npos;
    }
    // Taps only when the story takes a tap and no answers are up. A different choice is left
    // alone, so the wait runs out and the assertion prints the transcript.
    void TapToChoice(const std::string& part, size_t from) {
        for (int i = 0; i < 20000 && !ChoicesShown(part, from); ++i) {
            StoryTeller* teller = FindObjectOfType<StoryTeller>();
            if (teller && !teller->VariantsShowed() && StoryAutoplay::StoryTakesTap(*teller))
                sim->Tap(StoryAutoplay::TapPoint());
            Step();
        }
        ASSERT_TRUE(ChoicesShown(part, from)) << "never offered " << part << ":\n" << out.str();
    }
    // A null button counts as not ready, so a missing confirmation ends in a failed assertion
    // instead of a crash.
    static bool Ready(VariantButton* b) {
        return b && b->Button && b->Button->isActiveAndEnabled() && b->Button->interactable() && b->Button->AcceptsPresses();
    }
    // Presses option `index` (and the outfit's confirmation) and waits for the pick.
    void Pick(int index) {
        UnitViewHandler* viewer = FindObjectOfType<UnitViewHandler>();
        ASSERT_NE(viewer, nullptr);
        ASSERT_GT(viewer->Buttons().size(), static_cast<size_t>(index));
        VariantButton* option = viewer->Buttons()[static_cast<size_t>(index)].get();
        for (int i = 0; i < 300 && !Ready(option); ++i) Step();
        ASSERT_TRUE(Ready(option));
        const size_t picks = Picks().size();
        ASSERT_TRUE(option->Button->Click());
        // The first click on an outfit only tries it on; the confirmation on the panel, which gets
        // a frame to appear, makes the pick. Other kinds are picked by the first click alone.
        if (dynamic_cast<SkinChangerButton*>(option)) {
            Step();
            auto* panel = FindObjectOfType<SkinChangerPanel>();
            ASSERT_NE(panel, nullptr) << "the outfit is tried on under its confirmation";
            PurchaseButton* confirm = panel->ShownConfirmation();
            for (int i = 0; i < 300 && !Ready(confirm); ++i) Step();
            ASSERT_TRUE(Ready(confirm));
            ASSERT_TRUE(confirm->Button->Click());
        }
        for (int i = 0; i < 600 && Picks().size() == picks; ++i) Step();
        ASSERT_EQ(Picks().size(), picks + 1) << out.str();
        // Callers read the wallet, the outfit and the stored skins next, so what follows the pick
        // gets 30 frames to finish.
        Step(30);
    }
    // Parses the whole transcript, so picks made on the way are included: at the box, the dress
    // comes first and the box's option last.
    std::vector<std::string> Picks() {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("picked\t", 0) == 0) lines.push_back(line);
        return lines;
    }
    // Empty when no heroine is in the scene, which makes the check for the worn skin fail.
    std::vector<std::string> Worn() {
        std::vector<std::string> names;
        if (auto* heroine = FindObjectOfType<SkinInitializer>())
            for (const auto* skin : heroine->CurrentOutfit().Data()) names.push_back(skin->Name());
        return names;
    }

    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<InputSimulator> sim;
    std::shared_ptr<GameContent> content;
    std::ostringstream out;
    StoryTranscript* transcript = nullptr;
};

TEST_P(OutfitOptionsTest, EachOptionSaysWhatWasPickedChargesItsPriceAndDressesTheHeroine) {
    for (const OptionCase& c : kCases) {
        SCOPED_TRACE(std::string(c.choicePart) + " option " + std::to_string(c.option) + " (" + c.text + ")");
        // Without this the previous row's purchase, outfit and place in the chapter could carry
        // over into this one.
        PlayerPrefs::DeleteAll();
        out.str("");
        ASSERT_NO_FATAL_FAILURE(OpenAt(GetParam(), c.choicePart));
        // Read after OpenAt, so the 20 paid for the dress on the way to the box is not counted:
        // for the locksmith, 20 before and 5 after give 15.
        const int before = Wallet::Instance()->Crystals();
        ASSERT_NO_FATAL_FAILURE(Pick(c.option));

        EXPECT_EQ(Picks().back(), "picked\t" + std::to_string(c.option) + "\t" + c.text + "\t" + c.kind + "\t" +
                                      std::to_string(c.price));
        EXPECT_EQ(before - Wallet::Instance()->Crystals(), c.price) << "the price charged";
        const std::vector<std::string> worn = Worn();
        EXPECT_NE(std::find(worn.begin(), worn.end(), c.worn), worn.end()) << "she wears " << c.worn;
        if (*c.notWorn) {
            EXPECT_EQ(std::find(worn.begin(), worn.end(), c.notWorn), worn.end()) << "she took off " << c.notWorn;
        }
        const std::string stored = PlayerPrefs::GetString("Velmora_saved_skins");
        EXPECT_NE(stored.find(c.guid), std::string::npos) << "stored: " << stored;
        // The box options that leave the locket off must also leave it out of storage, under the
        // GUID its own rows expect.
        if (std::string(c.notWorn) == "necklace") {
            EXPECT_EQ(stored.find("5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a07"), std::string::npos) << "stored: " << stored;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, OutfitOptionsTest, ::testing::Values(Start::Alone, Start::Resumed, Start::FromHome),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Start::Alone: return std::string("ChapterOpenedAlone");
                                 case Start::Resumed: return std::string("ChapterTakenUpAtTheChoice");
                                 case Start::FromHome: return std::string("ChapterOpenedFromHome");
                             }
                             return std::string();
                         });

}  // namespace
