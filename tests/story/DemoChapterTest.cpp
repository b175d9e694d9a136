/*
 * Loads the shipped demo chapter as real content and checks it from two sides. One test walks the
 * parts and looks up each localization key in three languages; the other plays the chapter through
 * PrintChapterPhrases and searches the text for lines that belong to one path. Both depend on
 * SetUp having loaded the story, the skins and the localization tables.
 */
#include <sstream>

#include "content/StoryTestSupport.h"
#include "content/VariantUnit.h"
#include "platform/store/Resources.h"
#include "story/ChapterTranscript.h"

using platform::LogLevel;

// The shipped demo chapter, read from the repository's content folder.
class DemoContentTest : public StoryFixture {
public:
    void SetUp() override {
        StoryFixture::SetUp();
        platform::ContentRoot::Set(VELMORA_CONTENT_DIR);
        // As the game reads it: the story folder with the skin catalogue its outfits come from.
        std::vector<std::string> files = platform::Resources::List("Story", ".json");
        files.emplace_back("Skins/SkinDataBase.json");
        StoryContentLoadResult result = StoryContentLoader::LoadFiles(files);
        ASSERT_TRUE(result.ok()) << result.ErrorText();
        content = result.content;
        ASSERT_TRUE(platform::LocalizationTable::LoadTables("Localization"));
    }
    // Each entry of `choices` is the zero-based alternative to take at the next choice. It uses
    // EXPECT because the fatal ASSERT macros need a function that returns void; after a failure
    // the text written so far is still returned.
    std::string Transcript(const char* language, std::vector<int> choices) {
        std::ostringstream out;
        EXPECT_TRUE(PrintChapterPhrases(*content, "Book_1_Chapter_1", language, out, choices));
        return out.str();
    }
    // Shared ownership keeps the chapter, its parts and its units alive for the raw pointers the
    // tests take from them.
    std::shared_ptr<const StoryContent> content;
};

TEST_F(DemoContentTest, ChapterHasItsPartsAndEveryTextInEveryLanguage) {
    const StoryChapter* chapter = content->FindChapter("Book_1_Chapter_1");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->Book(), "Book_1");
    std::vector<std::string> names;
    for (const StoryPart* p : chapter->StoryParts()) names.push_back(p->name());
    EXPECT_EQ(names, (std::vector<std::string>{"B1C1_Arrival", "B1C1_Choice", "B1C1_Attic", "B1C1_Kitchen",
                                               "B1C1_Wardrobe", "B1C1_Intruder", "B1C1_Intruder_Choice",
                                               "B1C1_Extinguisher", "B1C1_Fight", "B1C1_Morning", "B1C1_End"}));

    std::vector<std::string> keys;
    for (const StoryPart* p : chapter->StoryParts())
        for (const StoryUnit* u : p->GetUnits()) {
            keys.insert(keys.end(), u->LocalizationKeys.begin(), u->LocalizationKeys.end());
            // A choice has one more text besides its ordinary keys, the push-up, which has to be
            // collected separately.
            if (auto* v = dynamic_cast<const VariantUnit*>(u)) keys.push_back(v->PushUpLocalizationKey());
        }
    // The two morning variants are reached by a fork and are not among the chapter's own parts, so
    // they are fetched by name.
    for (const char* fork : {"B1C1_Morning_Vanessa", "B1C1_Morning_Quiet"})
        for (const StoryUnit* u : content->FindPart(fork)->GetUnits())
            keys.insert(keys.end(), u->LocalizationKeys.begin(), u->LocalizationKeys.end());
    // The exact count catches a key that disappears, which the loop below could not notice; adding
    // or removing a text means changing this number.
    EXPECT_EQ(keys.size(), 40u);
    for (const char* language : {"RU", "EN", "ES"}) {
        platform::LocalizationTable::SetCurrentLanguage(language);
        log->Clear();
        // A lookup that returns the key itself is taken as a missing text.
        for (const std::string& key : keys) EXPECT_NE(platform::LocalizationTable::Localize(key), key) << language << " " << key;
        EXPECT_EQ(log->Count(LogLevel::Error), 0u) << language;
    }
}

TEST_F(DemoContentTest, ChoicesAndForksSteerThePlaythrough) {
    // Alternative 0 leads through the attic, and its morning is the one with Vanessa; "cinnamon"
    // belongs to the other path and must be absent.
    const std::string attic = Transcript("EN", {0});
    EXPECT_NE(attic.find("  Velmora (Speech): A portrait... of me?\n"), std::string::npos) << attic;
    EXPECT_NE(attic.find("(the wardrobe tutorial opens)"), std::string::npos);
    EXPECT_NE(attic.find("  Vanessa (Speech): Good morning, neighbour!"), std::string::npos) << attic;
    EXPECT_EQ(attic.find("cinnamon"), std::string::npos);

    // Alternative 1 is listed as "2." because the transcript counts from one. It leads to the
    // quiet morning, where "canela" is the Spanish for the cinnamon that the attic run lacks.
    const std::string kitchen = Transcript("ES", {1});
    EXPECT_NE(kitchen.find("  > 2. Registrar la cocina\n"), std::string::npos) << kitchen;
    EXPECT_NE(kitchen.find("canela"), std::string::npos);
    EXPECT_NE(kitchen.find("[B1C1_Morning_Quiet]"), std::string::npos) << kitchen;
    // The kitchen finds the key too: the later chapters speak of it on every path.
    EXPECT_NE(kitchen.find("una llave de latón"), std::string::npos) << kitchen;
    EXPECT_EQ(kitchen.find("desván\n  chosen: 1"), std::string::npos);
    EXPECT_NE(Transcript("RU", {0}).find("Продолжение следует..."), std::string::npos);
}
