/*
 * Drives a phrase viewer built from bare nodes and checks which bubble it shows, with what text
 * and whose name. One fixture loads the shipped localization tables; a second adds a viewer wired
 * to seven hidden bubbles. The viewer tests call its view and hide methods, then read the result
 * back from node visibility, the active bubble and the text components. The tests on the first
 * fixture alone check the data behind the bubbles: speaker to key, key to name in three languages,
 * and the pictures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "platform/store/Json.h"
#include "platform/store/Resources.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/Text.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "support/EngineFixture.h"

using namespace platform;
using C = ConstantKeys::Characters;
using P = ConstantKeys::PhraseTypes;

namespace {

// The shipped localization tables, so the speaker names are the game's own.
class SpeakerNamesTest : public EngineFixture {
public:
    // A failed assertion returns from this SetUp alone, so a derived SetUp still runs on;
    // GoogleTest then skips the test body.
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
        ASSERT_TRUE(LocalizationTable::LoadTables("Localization"));
    }
};

// A phrase viewer with its seven bubbles, each hidden, each with a phrase text and (but for
// the narrator box) a name plate.
class PhraseViewerTest : public SpeakerNamesTest {
public:
    void SetUp() override {
        SpeakerNamesTest::SetUp();
        LocalizationTable::SetCurrentLanguage("EN");
        Node* root = MakeNode("Phrases");
        viewer = root->AddComponent<PhraseViewer>();
        viewer->_speech = MakeBubble(root, "Speech", true);
        viewer->_thought = MakeBubble(root, "Thought", true);
        viewer->_author = MakeBubble(root, "Author", false);
        viewer->_variant = MakeBubble(root, "Variant", true);
        viewer->_pushUp = MakeBubble(root, "PushUp", false);
        viewer->_button = MakeBubble(root, "Button", true);
        viewer->_other = MakeBubble(root, "Other", true);
    }
    // Shown() reports bubbles by node name, so the name given here is the one the tests expect.
    // Without a plate _name stays unset, which NameOn tells apart from an empty plate. The node is
    // switched off last, once its children and components are in place.
    static Bubble* MakeBubble(Node* root, const std::string& name, bool withName) {
        Node* node = root->CreateChild(name);
        auto* bubble = node->AddComponent<Bubble>();
        bubble->_phrase = node->CreateChild("Phrase")->AddComponent<Text>();
        if (withName) bubble->_name = node->CreateChild("Name")->AddComponent<Text>();
        node->SetActive(false);
        return bubble;
    }
    // Lists visible bubbles in this fixed order, not in the order they were shown: after Author
    // and then Speech the result would still be Speech, Author.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (Bubble* b : {viewer->_speech.get(), viewer->_thought.get(), viewer->_author.get(), viewer->_variant.get(),
                          viewer->_pushUp.get(), viewer->_button.get(), viewer->_other.get()})
            if (b->isShown()) shown.push_back(b->node().name());
        return shown;
    }
    static std::string NameOn(const Bubble* b) { return b->_name ? b->_name->text() : "(no plate)"; }

    PhraseViewer* viewer = nullptr;
};

TEST_F(PhraseViewerTest, EachPhraseTypeShowsItsBubbleWithTheSpeakersName) {
    struct Case { P type; const char* bubble; const char* name; };
    const Case cases[] = {
        {P::Thought, "Thought", "Vanessa"},
        {P::Speech, "Speech", "Vanessa"},
        {P::Author, "Author", "(no plate)"},
        {P::Choise, "Variant", "Vanessa"},
        {P::Npc, "Speech", "Vanessa"},
        {P::Button, "Button", "Vanessa"},
        {P::Other, "Other", "Vanessa"},
        {static_cast<P>(9), "Other", "Vanessa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bubble + std::string(" for type ") + ConstantKeys::ToString(c.type));
        // Showing a bubble does not hide the one before it, so without this Shown() would list a
        // second name from the second case on.
        viewer->HideBubble();
        viewer->ViewStandartUnit(c.type, "Did you hear that?", C::Vanessa);
        ASSERT_NE(viewer->activeBubble(), nullptr);
        EXPECT_EQ(viewer->activeBubble()->node().name(), c.bubble);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.bubble});
        EXPECT_EQ(viewer->activeBubble()->_phrase->text(), "Did you hear that?");
        EXPECT_EQ(NameOn(viewer->activeBubble()), c.name);
        // Wiped so that a later case on the same bubble cannot pass on leftovers: Npc comes after
        // Speech, and both expect the same phrase and name there.
        viewer->activeBubble()->_phrase->SetText("");
        if (viewer->activeBubble()->_name) viewer->activeBubble()->_name->SetText("");
    }
}

// The second call differs in type and speaker, so any part of it that took effect would show: a
// Thought bubble, a blank phrase or the name Vanessa in place of Velmora.
TEST_F(PhraseViewerTest, EmptyPhraseLeavesTheScreenAsItWas) {
    viewer->ViewStandartUnit(P::Speech, "Hello?", C::Velmora);
    viewer->ViewStandartUnit(P::Thought, "", C::Vanessa);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Speech"});
    EXPECT_EQ(viewer->activeBubble(), viewer->_speech.get());
    EXPECT_EQ(viewer->_speech->_phrase->text(), "Hello?");
    EXPECT_EQ(NameOn(viewer->_speech.get()), "Velmora");
}

TEST_F(PhraseViewerTest, HidingKeepsTheActiveBubbleAndShowingDoesNotHideTheLastOne) {
    viewer->HideBubble();  // nothing shown yet: nothing happens
    EXPECT_EQ(viewer->activeBubble(), nullptr);
    EXPECT_TRUE(Shown().empty());

    viewer->ViewStandartUnit(P::Thought, "Grandma never left a light on.", C::Velmora);
    viewer->HideBubble();
    // Hidden and active are separate states: the node goes off screen while the viewer still
    // points at the bubble it used last.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(viewer->activeBubble(), viewer->_thought.get());

    // The unit presentation hides before each phrase; whoever does not keeps both on screen.
    viewer->ViewStandartUnit(P::Thought, "Never.", C::Velmora);
    viewer->ViewStandartUnit(P::Author, "The stairs creaked.", C::Velmora);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Thought", "Author"}));
}

TEST_F(PhraseViewerTest, ChoiceBoxAndPushUpPrompt) {
    viewer->ViewVariableUnit();
    EXPECT_EQ(viewer->activeBubble(), viewer->_variant.get());
    viewer->ViewPushUp("What will you do?");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Variant", "PushUp"}));
    EXPECT_EQ(viewer->_pushUp->_phrase->text(), "What will you do?");
    EXPECT_EQ(viewer->activeBubble(), viewer->_variant.get()) << "the prompt is not the active bubble";

    // The prompt is not the active bubble, so it has its own hide call; the choice box goes with
    // HideBubble.
    viewer->HidePushUp();
    viewer->HideBubble();
    EXPECT_TRUE(Shown().empty());
}

// Bubble and speaker stay the same across both calls, so the changed plate can come from the
// language alone. The name is looked up when a phrase is viewed.
TEST_F(PhraseViewerTest, NameFollowsTheCurrentLanguage) {
    LocalizationTable::SetCurrentLanguage("RU");
    viewer->ViewStandartUnit(P::Speech, "Привет", C::Tom);
    EXPECT_EQ(NameOn(viewer->_speech.get()), "Лесник");
    LocalizationTable::SetCurrentLanguage("ES");
    viewer->ViewStandartUnit(P::Speech, "Hola", C::Tom);
    EXPECT_EQ(NameOn(viewer->_speech.get()), "Guardabosques");
}

TEST_F(PhraseViewerTest, NamelessSpeakerGetsAnEmptyPlate) {
    // An old name is put on the plate first, so an empty result proves that the viewer overwrote
    // it.
    viewer->_speech->_name->SetText("Velmora");
    viewer->ViewStandartUnit(P::Speech, "Where to?", C::Taxi_driver);
    EXPECT_EQ(NameOn(viewer->_speech.get()), "");
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(PhraseViewerTest, UnwiredViewerShowsNothingAndBreaksNothing) {
    Destroy(&viewer->node());
    Step();
    // None of its bubbles are assigned. The calls below must return, leave no active bubble and,
    // for the phrase, log the type that had nowhere to go.
    PhraseViewer* bare = MakeNode("Bare")->AddComponent<PhraseViewer>();
    bare->ViewStandartUnit(P::Speech, "Hello?", C::Velmora);
    bare->ViewPushUp("Choose");
    bare->HideBubble();
    bare->HidePushUp();
    EXPECT_EQ(bare->activeBubble(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("PhraseViewer has no bubble for phrase type Speech"));
}

// Looks that share a person share a name; look-alikes that are other people do not.
TEST_F(SpeakerNamesTest, SpeakerNameInEachLanguage) {
    // The key is not simply the enumerator's name: Tom maps to "lesnik" and Tom_old to "tom".
    // Character to key and key to displayed name are checked apart, so a failure tells which step
    // broke.
    struct Case { C character; const char* key; const char* ru; const char* en; const char* es; };
    const Case cases[] = {
        {C::Velmora_y, "velmora", "Велмора", "Velmora", "Velmora"},
        {C::Dimitriy_nude, "dimitriy", "Дмитрий", "Dimitriy", "Dimitri"},
        {C::Nurse, "molly", "Медсестра Молли", "Nurse Molly", "Enfermera Molly"},
        {C::Tom, "lesnik", "Лесник", "Forester", "Guardabosques"},
        {C::Tom_old, "tom", "Том", "Tom", "Tom"},
        {C::Granny, "mary", "Бабушка Мэри", "Grandma Mary", "Abuela Mary"},
        {C::Granny_Z, "granny", "Бабуля", "Granny", "Abuelita"},
        {C::Granny_park, "", "", "", ""},
        {C::Jen, "jenni", "Дженни", "Jenny", "Jenny"},
        {C::Jen_mask, "mask", "Незнакомка в маске", "Masked stranger", "Desconocida enmascarada"},
        {C::Smile_dad, "Smile_dad", "Отец Смайла", "Smile's dad", "Papá de Smile"},
        {C::Dad, "Velmora_dad", "Папа", "Dad", "Papá"},
        {C::None, "", "", "", ""},
        {static_cast<C>(-1), "", "", "", ""},
        {static_cast<C>(500), "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ConstantKeys::ToString(c.character));
        EXPECT_EQ(Bubble::FindNameToView(c.character), c.key);
        // Spelling out the first pair fixes the element type; the other two can then be plain
        // braces.
        for (auto [language, expected] : {std::pair{"RU", c.ru}, {"EN", c.en}, {"ES", c.es}}) {
            LocalizationTable::SetCurrentLanguage(language);
            EXPECT_EQ(LocalizationTable::Localize(Bubble::FindNameToView(c.character)), expected) << language;
        }
    }
}

// Every speaker with a name has it in every language, so no plate ever shows a raw key.
TEST_F(SpeakerNamesTest, EveryNamedSpeakerIsTranslated) {
    const auto& names = ConstantKeys::NamesOf<C>();
    for (size_t i = 0; i < names.names.size(); ++i) {
        // Turns a position in the name list back into an enum value: with a first value of 10,
        // index 2 gives 12.
        const auto character = static_cast<C>(names.first + static_cast<int32_t>(i));
        const std::string key(Bubble::FindNameToView(character));
        if (key.empty()) continue;
        for (const char* language : {"RU", "EN", "ES"}) {
            LocalizationTable::SetCurrentLanguage(language);
            // Cleared for each key and language, so that an error counted below belongs to this
            // lookup and not to an earlier one.
            log->Clear();
            const std::string text = LocalizationTable::Localize(key);
            EXPECT_EQ(log->Count(LogLevel::Error), 0u) << key << " in " << language;
            EXPECT_FALSE(text.empty()) << key << " in " << language;
        }
    }
}

// The bubble pictures the scenes stretch: each loads, and its slice border leaves a middle.
TEST_F(SpeakerNamesTest, BubbleArtLoadsAndItsSlicesFit) {
    auto text = Resources::ReadText("UI/bubbles.json");
    ASSERT_TRUE(text);
    const auto manifest = nlohmann::json::parse(*text);
    for (const char* name : {"bubble_speech", "bubble_thought", "bubble_author", "bubble_other", "name_plate",
                             "choice_box", "button_box", "push_up"}) {
        SCOPED_TRACE(name);
        // Checked before the lookup below, because operator[] on a const json object requires the
        // key to exist.
        ASSERT_TRUE(manifest.contains(name));
        const auto& entry = manifest[name];
        auto picture = Texture::Load(entry["file"].get<std::string>());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), entry["size"][0].get<int>());
        EXPECT_EQ(picture->height(), entry["size"][1].get<int>());
        const auto border = entry["border"].get<std::vector<int>>();
        ASSERT_EQ(border.size(), 4u);
        // Entries 0 and 2 are the horizontal borders, 1 and 3 the vertical ones. Across, at least
        // one pixel must remain: 40 + 40 in a width of 100 passes, 50 + 50 fails. Down, the
        // borders may meet exactly, so 30 + 30 in a height of 60 passes.
        EXPECT_LT(border[0] + border[2], picture->width());
        EXPECT_LE(border[1] + border[3], picture->height());
    }
}

}  // namespace
