/*
 * Drives a unit reader frame by frame and compares what it announces, in order, with what each
 * read should give. The fixture loads a small word table and a set of units, puts the reader and
 * its indexer on one node, and turns the reader's four events into entries of one shared list. A
 * test starts the read coroutine, steps the frame in which it completes, and compares the list.
 * The position inside a unit carries over from one read to the next, so the order of reads within
 * a test matters.
 */
#include "content/StoryTestSupport.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitReader.h"

using platform::LogLevel;

namespace {

// One event flattened to a comparable value. The unit is compared by address, so equal text from
// another unit does not match; events that carry no phrase keep index -1 and a null unit.
struct Announcement {
    std::string what;  // "phrase", "choice", "ended", "tutorial"
    std::string text;
    int index = -1;
    const StoryUnit* unit = nullptr;
    bool operator==(const Announcement&) const = default;
};

Announcement Ended() { return {"ended", "", -1, nullptr}; }
Announcement Tutorial() { return {"tutorial", "", -1, nullptr}; }

// The unit is left out of the printed form, so two announcements that differ only in their unit
// look alike in a failure message.
void PrintTo(const Announcement& a, std::ostream* os) { *os << a.what << "(" << a.text << ", " << a.index << ")"; }

}  // namespace

// A reader and its indexer on one node, with every announcement recorded in order.
class UnitReaderTest : public StoryFixture {
public:
    // The table holds lower-case words while the tests expect "One" or "Two": the announced text
    // starts with a capital.
    void SetUp() override {
        StoryFixture::SetUp();
        UseTable("Key,RU,EN,ES\nk1,один,one,uno\nk2,два,two,dos\nk3,три,three,tres\n");
        content = Load(R"({"StoryUnit": {
          "Three": {"LocalizationKeys": ["k1", "k2", "k3"], "Phrases": ["1", "2", "3"]},
          "Other": {"LocalizationKeys": ["k3", "k1"], "Phrases": ["3", "1"]},
          "Empty": {},
          "Tutorial": {"LocalizationKeys": ["k1"], "Phrases": ["1"], "_needCustomizationTutorial": true},
          "Unkeyed": {"LocalizationKeys": ["k1", "missing"], "Phrases": ["1", "Authored"]}
        }})");
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // content or reader.
        ASSERT_TRUE(content);
        node = MakeNode("Reader");
        indexer = node->AddComponent<StoryUnitIndexer>();
        reader = node->AddComponent<UnitReader>();
        reader->SetIndexer(indexer);
        reader->UnitReaded.Add([this](const std::string& s, const StoryUnit& u, int i) { heard.push_back({"phrase", s, i, &u}); });
        // The index and the unit come in the opposite order to UnitReaded.
        reader->VariantPrepared.Add([this](const std::string& s, int i, const StoryUnit& u) { heard.push_back({"choice", s, i, &u}); });
        reader->UnitPhrasesEnded.Add([this] { heard.push_back(Ended()); });
        reader->NeedCustomizationTutorial.Add([this] { heard.push_back(Tutorial()); });
    }
    // The name must be one of those loaded in SetUp, since the result is dereferenced unchecked.
    const StoryUnit& Unit(const char* name) { return *content->FindUnit(name); }
    // Starts a read and runs the frame in which it completes; returns what it announced.
    std::vector<Announcement> Read(const StoryUnit& unit) {
        heard.clear();
        reader->StartCoroutine(reader->ReadUnit(unit));
        Step();
        return heard;
    }
    Announcement Phrase(const char* text, int index, const StoryUnit& u) { return {"phrase", text, index, &u}; }

    // Owns the units that the recorded announcements point to, so it has to outlive them.
    std::shared_ptr<const StoryContent> content;
    platform::Node* node = nullptr;
    StoryUnitIndexer* indexer = nullptr;
    UnitReader* reader = nullptr;
    std::vector<Announcement> heard;
};

// Three phrases take four reads: the fourth finds none left and announces the end, which also
// rewinds, so the fifth gives index 0 again.
TEST_F(UnitReaderTest, ReadsEachPhraseThenEndsThenStartsOver) {
    const StoryUnit& three = Unit("Three");
    EXPECT_EQ(Read(three), std::vector<Announcement>{Phrase("One", 0, three)});
    EXPECT_EQ(Read(three), std::vector<Announcement>{Phrase("Two", 1, three)});
    EXPECT_EQ(Read(three), std::vector<Announcement>{Phrase("Three", 2, three)});
    EXPECT_EQ(Read(three), std::vector<Announcement>{Ended()});
    EXPECT_EQ(Read(three), std::vector<Announcement>{Phrase("One", 0, three)});
}

TEST_F(UnitReaderTest, AnnouncesOneFrameAfterTheReadStarts) {
    heard.clear();
    reader->StartCoroutine(reader->ReadUnit(Unit("Empty")));
    EXPECT_TRUE(heard.empty());
    Step();
    EXPECT_EQ(heard, std::vector<Announcement>{Ended()});
}

// The request is made inside StartCoroutine, ahead of the one-frame wait that the phrase or the
// end goes through.
TEST_F(UnitReaderTest, TutorialIsAskedAtOnceAtEveryReadIncludingTheLast) {
    const StoryUnit& unit = Unit("Tutorial");
    heard.clear();
    reader->StartCoroutine(reader->ReadUnit(unit));
    EXPECT_EQ(heard, std::vector<Announcement>{Tutorial()});  // before the frame passes
    Step();
    EXPECT_EQ(heard, (std::vector<Announcement>{Tutorial(), Phrase("One", 0, unit)}));
    EXPECT_EQ(Read(unit), (std::vector<Announcement>{Tutorial(), Ended()}));
}

// Progress is not kept per unit: after two phrases of "Three" and a visit to "Other", "Three"
// resumes at index 0, not 2.
TEST_F(UnitReaderTest, AnotherUnitStartsAtItsFirstPhraseAndSoDoesComingBack) {
    const StoryUnit& three = Unit("Three");
    const StoryUnit& other = Unit("Other");
    Read(three);
    Read(three);
    EXPECT_EQ(Read(other), std::vector<Announcement>{Phrase("Three", 0, other)});
    EXPECT_EQ(Read(three), std::vector<Announcement>{Phrase("One", 0, three)});
}

TEST_F(UnitReaderTest, PrepareVariantsAnnouncesEveryChoiceEachTime) {
    const StoryUnit& three = Unit("Three");
    Read(three);  // the indexer stands inside the unit; preparing starts from the first choice anyway
    const std::vector<Announcement> choices = {
        {"choice", "One", 0, &three}, {"choice", "Two", 1, &three}, {"choice", "Three", 2, &three}};
    for (int round = 0; round < 2; ++round) {
        heard.clear();
        reader->PrepareVariants(three);
        EXPECT_EQ(heard, choices) << "round " << round;
    }
    // Preparing walks the indexer along and leaves it on the last choice, index 2 of three.
    EXPECT_EQ(indexer->Index(), 2);
    EXPECT_EQ(indexer->ActualUnit(), &three);
}

TEST_F(UnitReaderTest, MissingKeyAndAuthoredModeAreLogged) {
    const StoryUnit& unkeyed = Unit("Unkeyed");
    Read(unkeyed);
    // The table itself answers for a key it lacks.
    auto second = Read(unkeyed);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].index, 1);

    reader->SetUseLocalization(false);
    log->Clear();
    // The indexer still stands on the second and last phrase, so this read only ends the unit; the
    // next one starts over with the authored "1".
    EXPECT_EQ(Read(unkeyed), std::vector<Announcement>{Ended()});
    EXPECT_EQ(Read(unkeyed), std::vector<Announcement>{Phrase("1", 0, unkeyed)});
    EXPECT_TRUE(log->Contains(LogLevel::Error, "used non localized phrase 1"));

    // A unit with a phrase but no key: the read still announces index 0, with empty text, and logs
    // the error.
    StoryUnit bare;
    bare.Phrases = {"no key"};
    reader->SetUseLocalization(true);
    EXPECT_EQ(Read(bare), std::vector<Announcement>{Phrase("", 0, bare)});
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Localization not found"));
}

TEST_F(UnitReaderTest, ReadHostedElsewhereStopsWhenTheReaderIsDestroyed) {
    platform::Node* teller = MakeNode("Teller");
    auto* host = teller->AddComponent<StoryUnitIndexer>();  // any component can host the read
    heard.clear();
    host->StartCoroutine(reader->ReadUnit(Unit("Three")));
    // Destroyed during the one-frame wait. The host lives on another node and survives, so the
    // read itself has to notice that its reader is gone.
    platform::Destroy(node);
    Step(3);
    EXPECT_TRUE(heard.empty());
}
