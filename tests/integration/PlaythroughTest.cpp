// Whole runs of the velmora program on the shipped demo book: a chapter played by autoplay from
// its start to the return home, in two languages, and a run stopped midway that resumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "integration/VelmoraRun.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;

namespace {

// One matching byte is enough, so mixed text counts as Cyrillic and empty text does not.
// Continuation bytes lie in 0x80..0xBF, so 0xD0 and 0xD1 can only be lead bytes: "К" is 0xD0 0x9A.
// The cast matters where char is signed, since 0xD0 would then read as -48 and never compare
// equal.
bool HasCyrillic(const std::string& text) {
    // Cyrillic letters are two bytes in UTF-8, led by 0xD0 or 0xD1.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1; });
}

// Gives each test its own scratch directory and the program's chapter list, with the first chapter
// copied out as the usual subject. Tests put the program's data directory under scratch, so no
// saves carry over from one test to another.
class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterized test's name ends in "/EN" or "/RU"; left in, the slash would split the
        // scratch name into two nested directories.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps apart the same test run at once from several build trees.
        scratch = fs::temp_directory_path() / ("velmora-play-" + name + "-" + std::to_string(getpid()));
        // Clears what a killed run with the same process id may have left. The directory is not
        // created again here, so a test that writes before running the program must create its
        // own.
        fs::remove_all(scratch);
        chapters = ListChapters(scratch / "list");
        // A fatal failure in SetUp keeps the test body from running, and it also guards front()
        // below, which is undefined on an empty vector.
        ASSERT_GE(chapters.size(), 2u) << "the demo book needs at least two chapters";
        first = chapters.front();
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Opens the preferences file inside a data directory given to the program, which is how tests
    // read or seed its saves. The store closes when the returned pointer goes out of scope; hold
    // it in a block when the program is to run on the same directory afterwards.
    std::unique_ptr<platform::PreferencesStore> Saves(const fs::path& dataDir) {
        return platform::PreferencesStore::Open(dataDir / "prefs.sqlite3");
    }

    fs::path scratch;
    std::vector<ListedChapter> chapters;
    ListedChapter first;
};

// The code is passed to --lang and also names the test instance, so it must stay alphanumeric; the
// flag says which script every phrase must be in.
struct LanguageCase {
    const char* code;
    bool cyrillic;
};

class PlaythroughInLanguage : public Playthrough, public ::testing::WithParamInterface<LanguageCase> {};

// Plays one chapter to its end and checks the transcript and then the save. Lines(kind) returns
// split lines whose field 0 is the kind, so the payload starts at index 1.
TEST_P(PlaythroughInLanguage, AutoplayReachesHomeAdvancesTheBookAndOffersTheReward) {
    const LanguageCase lang = GetParam();
    const fs::path data = scratch / "data";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", first.scene, "--autoplay",
                                 "--transcript", "--lang", lang.code, "--seed", "7"},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;

    auto scenes = run.Lines("scene");
    ASSERT_GE(scenes.size(), 2u) << run.out;
    EXPECT_TRUE(std::any_of(scenes.begin(), scenes.end(), [&](auto& l) { return l.at(1) == first.scene; }));
    EXPECT_EQ(scenes.back().at(1), "Home");

    auto phrases = run.Lines("phrase");
    ASSERT_FALSE(phrases.empty()) << run.out;
    for (const auto& phrase : phrases) {
        // Fatal, because the indexing below is unchecked: field 2 is the speaker and field 3 the
        // text.
        ASSERT_EQ(phrase.size(), 4u);
        EXPECT_FALSE(phrase[3].empty());
        EXPECT_EQ(HasCyrillic(phrase[3]), lang.cyrillic) << phrase[3];
        // A phrase may have no speaker. HasCyrillic is false for empty text, so without this test
        // such phrases would fail in Russian.
        if (!phrase[2].empty()) {
            EXPECT_EQ(HasCyrillic(phrase[2]), lang.cyrillic) << "speaker " << phrase[2];
        }
    }
    // Keeps the speaker check above from passing merely because every speaker was empty.
    EXPECT_TRUE(std::any_of(phrases.begin(), phrases.end(), [](auto& l) { return !l[2].empty(); }))
        << "some phrase has a speaker";
    EXPECT_FALSE(run.Lines("choice").empty());
    EXPECT_GE(run.Lines("part").size(), 2u);
    EXPECT_FALSE(run.Lines("music").empty());

    auto finished = run.Lines("finished");
    ASSERT_EQ(finished.size(), 1u) << run.out;
    EXPECT_EQ(finished[0].at(1), first.book);
    // The line names the chapter to play next, not the one just played: finishing number 1 must
    // report 2, and the save checked below must hold the same 2.
    EXPECT_EQ(finished[0].at(2), std::to_string(first.number + 1));
    EXPECT_EQ(finished[0].at(3), "6");

    auto saves = Saves(data);
    ASSERT_TRUE(saves);
    EXPECT_EQ(saves->GetInt(first.book + "BOOKSAVE", -1), first.number + 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlaythroughInLanguage,
                         ::testing::Values(LanguageCase{"EN", false}, LanguageCase{"RU", true}),
                         [](const auto& info) { return std::string(info.param.code); });

// Finds a stop whose save points past the first part, then runs again on the same data directory
// without a time limit. The resumed run must begin with the saved part and music and still finish
// the chapter.
TEST_F(Playthrough, AStoppedChapterResumesAtItsSavedPartWithItsMusic) {
    // Stop later and later until the run has moved past the chapter's first part.
    std::string savedPart, savedMusic, slotScene;
    fs::path data;
    for (double seconds : {6.0, 10.0, 14.0, 18.0, 24.0}) {
        // Each attempt gets a fresh directory (6.0 gives "data-6"), so it starts the chapter anew
        // instead of resuming the previous attempt. The variable lives outside the loop because
        // the resumed run needs the directory of the stop that was accepted.
        data = scratch / ("data-" + std::to_string(static_cast<int>(seconds)));
        VelmoraRun stopped = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", first.scene,
                                         "--autoplay", "--transcript", "--seconds", std::to_string(seconds)},
                                        scratch / "stopped");
        ASSERT_EQ(stopped.status, 0) << stopped.err;
        // A chapter already finished leaves nothing to resume, and longer stops would not help.
        // savedPart is empty at this point, so the assertion after the loop reports it.
        if (!stopped.Lines("finished").empty()) break;
        auto parts = stopped.Lines("part");
        auto saves = Saves(data);
        ASSERT_TRUE(saves);
        savedPart = saves->GetString("Book_1", "");
        savedMusic = saves->GetString("Book_1_music", "");
        slotScene = saves->GetString("Book_1_scene", "");
        // The saved part must differ from the first one played, or resuming could not be told from
        // starting over.
        if (!parts.empty() && !savedPart.empty() && savedPart != parts.front().at(1) && !savedMusic.empty()) break;
        // Marks this stop as rejected, so running out of stops leaves savedPart empty.
        savedPart.clear();
    }
    ASSERT_FALSE(savedPart.empty()) << "no stop fell after the first part";
    EXPECT_EQ(slotScene, first.scene);

    VelmoraRun resumed = RunVelmora({"--headless", "--data-dir", data.string(), "--chapter", first.scene,
                                     "--autoplay", "--transcript"},
                                    scratch / "resumed");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    auto parts = resumed.Lines("part");
    ASSERT_FALSE(parts.empty()) << resumed.out;
    EXPECT_EQ(parts.front().at(1), savedPart);
    auto music = resumed.Lines("music");
    ASSERT_FALSE(music.empty()) << resumed.out;
    EXPECT_EQ(music.front().at(1), savedMusic);
    EXPECT_EQ(resumed.Lines("finished").size(), 1u);
}

// From home: the wardrobe, the shop and the settings opened and closed once each on the way,
// then the book through the carousel, chapter after chapter.
TEST_F(Playthrough, AutoplayStartedAtHomePlaysTheFirstBookThrough) {
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--autoplay", "--transcript"},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> screens;
    for (const auto& line : run.Lines("screen")) screens.push_back(line.at(1) + " " + line.at(2));
    EXPECT_EQ(screens, (std::vector<std::string>{"wardrobe opened", "wardrobe closed", "shop opened", "shop closed",
                                                 "settings opened", "settings closed"}));
    // Opening the wardrobe is a scene change of its own, hence the leading Home, Customization,
    // Home. Each chapter then adds its scene and a return home: two chapters make seven entries in
    // all.
    std::vector<std::string> scenes, expected{"Home", "Customization", "Home"};
    for (const auto& line : run.Lines("scene")) scenes.push_back(line.at(1));
    size_t played = 0;
    for (const ListedChapter& chapter : chapters)
        if (chapter.book == first.book) {
            expected.push_back(chapter.scene);
            expected.push_back("Home");
            ++played;
        }
    EXPECT_EQ(scenes, expected);
    EXPECT_EQ(run.Lines("finished").size(), played);
}

// The whole book from home with a picture of every phrase: the advertisements between chapters
// are waited out, not taken for phrases, and each choice offered is followed by the one picked,
// its kind and the crystals it charged.
TEST_F(Playthrough, PhraseShotsAreOnePerPhraseAndEveryChoiceSaysWhatWasPicked) {
    const fs::path shots = scratch / "shots";
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--autoplay", "--transcript",
                                 "--choose", "first", "--phrase-shots", shots.string()},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.Lines("ad").empty()) << "an advertisement comes between chapters";
    size_t pictures = 0;
    // The comparison adds 1 for a PNG and 0 for anything else.
    for (const auto& entry : fs::directory_iterator(shots)) pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, run.Lines("phrase").size());

    std::vector<std::string> offered;
    int charged = 0, picks = 0;
    // Walks all lines in transcript order, since meaning depends on sequence: choices and
    // purchases gather until a "picked" line settles them.
    for (const auto& line : run.Lines()) {
        if (line.at(0) == "choice") offered.push_back(line.at(2));
        // Chapter purchases are left out because they belong to no choice; the amount is the last
        // field.
        if (line.at(0) == "purchase" && line.at(1) != "chapter") charged += std::stoi(line.back());
        if (line.at(0) != "picked") continue;
        ++picks;
        ASSERT_EQ(line.size(), 5u);
        // The index counts from 0 within the options offered since the previous pick. A negative
        // one becomes huge in the cast and fails the bound below.
        const size_t index = static_cast<size_t>(std::stoi(line.at(1)));
        ASSERT_LT(index, offered.size()) << run.out;
        EXPECT_EQ(line.at(2), offered[index]);
        EXPECT_TRUE(line.at(3) == "free" || line.at(3) == "crystals" || line.at(3) == "advertisement" ||
                    line.at(3) == "outfit")
            << line.at(3);
        // With no purchase since the last pick this must read "0"; a single purchase of 15 must
        // read "15".
        EXPECT_EQ(line.at(4), std::to_string(charged));
        // Without this reset the next pick would be checked against old options and old charges.
        offered.clear();
        charged = 0;
    }
    EXPECT_EQ(static_cast<size_t>(picks), run.Lines("prompt").size()) << run.out;
}

// The whole demo book from home under each choice policy: every run ends well, no balance ever
// goes below zero, the chapters after the first are bought with tickets, and what the
// transcript says was paid agrees with the balances it shows.
TEST_F(Playthrough, EveryChoicePolicyPlaysTheWholeBookWithBalancesNeverNegative) {
    // Five runs: the cheapest policy once and the random one under four fixed seeds, so that a
    // failure can be repeated.
    std::vector<std::vector<std::string>> policies = {{"--choose", "cheapest"}};
    for (const char* seed : {"1", "2", "3", "4"}) policies.push_back({"--choose", "random", "--seed", seed});
    for (const auto& policy : policies) {
        // Yields "cheapest", "random1" and so on. The name also forms the data directory, so it
        // must differ per policy or one run would continue another's saves.
        const std::string name = policy[1] + (policy.size() > 2 ? policy[3] : "");
        SCOPED_TRACE(name);
        std::vector<std::string> args{"--headless", "--data-dir", (scratch / name).string(), "--autoplay", "--transcript"};
        args.insert(args.end(), policy.begin(), policy.end());
        VelmoraRun run = RunVelmora(args, scratch / ("run" + name));
        ASSERT_EQ(run.status, 0) << run.err;
        size_t bookChapters = 0;
        for (const ListedChapter& chapter : chapters) bookChapters += chapter.book == first.book;
        EXPECT_EQ(run.Lines("finished").size(), bookChapters);
        // The wallet values are overwritten by each wallet line, so after the loop they hold the
        // final balances to compare with the store.
        int chaptersBought = 0, lastTickets = -1, lastCrystals = -1;
        for (const auto& line : run.Lines()) {
            if (line.at(0) == "wallet") {
                const int value = std::stoi(line.at(2));
                EXPECT_GE(value, 0) << "a balance below zero";
                (line.at(1) == "crystals" ? lastCrystals : lastTickets) = value;
            }
            if (line.at(0) == "purchase" && line.at(1) == "chapter") ++chaptersBought;
        }
        // The first chapter is free: a book of three chapters must show two purchases.
        EXPECT_EQ(chaptersBought, static_cast<int>(bookChapters) - 1) << "each later chapter costs a ticket";
        auto saves = Saves(scratch / name);
        EXPECT_EQ(saves->GetInt("Crystals_save_key", -1), lastCrystals) << "the store holds what was shown";
        // A ticket count never saved reads as 2 here, and the last one shown must then be 2 as
        // well.
        EXPECT_EQ(saves->GetInt("Tickets_save_key", 2), lastTickets);
        EXPECT_FALSE(run.Lines("choice").empty());
        const auto ads = run.Lines("ad");
        const long interstitials = std::count_if(ads.begin(), ads.end(), [](auto& l) { return l.at(1) == "interstitial"; });
        EXPECT_EQ(interstitials, chaptersBought) << "one interstitial after every chapter purchase, none otherwise";
    }
}

// Tickets recovered while the game was closed, over real restarts moved on by --clock-offset.
TEST_F(Playthrough, TicketsRecoverOverARestartMovedOnByTheClockOffset) {
    // One absence: the hours to move the clock on, the tickets expected from a start of zero, and
    // whether a countdown must remain. At 2 tickets it must be gone; at 1 it must still run.
    struct Case {
        const char* hours;
        int ticketsAfter;
        bool countdownStored;
    };
    for (const Case& c : {Case{"5", 2, false}, Case{"3", 1, true}}) {
        SCOPED_TRACE(c.hours);
        const fs::path data = scratch / c.hours;
        {
            // Saves are seeded before the program has run, so the directory has to be made here.
            // The block closes the store before the program opens the same file.
            fs::create_directories(data);
            auto saves = Saves(data);
            saves->SetInt("Tickets_save_key", 0);
            saves->Commit();
        }
        // The first run starts the recovery countdown at 0 of 2 and stores it.
        VelmoraRun start = RunVelmora({"--headless", "--data-dir", data.string(), "--frames", "5"}, scratch / "start");
        ASSERT_EQ(start.status, 0) << start.err;
        std::string before;
        {
            auto saves = Saves(data);
            ASSERT_TRUE(saves->HasKey("TicketsTimer"));
            before = saves->GetString("TicketsTimer", "");
        }
        // Only five frames are played, so the recovered tickets come from the clock offset and not
        // from time spent in the run.
        VelmoraRun later = RunVelmora({"--headless", "--data-dir", data.string(), "--frames", "5", "--clock-offset",
                                       c.hours, "--transcript"},
                                      scratch / "later");
        ASSERT_EQ(later.status, 0) << later.err;
        const auto wallet = later.Lines("wallet");
        ASSERT_FALSE(wallet.empty());
        auto saves = Saves(data);
        EXPECT_EQ(saves->GetInt("Tickets_save_key", -1), c.ticketsAfter);
        EXPECT_EQ(saves->HasKey("TicketsTimer"), c.countdownStored);
        if (c.countdownStored) {
            EXPECT_NE(saves->GetString("TicketsTimer", ""), before) << "a fresh period";
        }
        // Any matching wallet line will do, as the run may show another count before the recovered
        // one.
        bool shown = false;
        for (const auto& line : wallet)
            if (line.at(1) == "tickets" && line.at(2) == std::to_string(c.ticketsAfter)) shown = true;
        EXPECT_TRUE(shown) << later.out;
    }
}

// The exact status sets this error apart from other failures, and the message must name the
// chapter asked for.
TEST_F(Playthrough, AChapterNoBookHasIsAClearErrorWithStatusTwo) {
    VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / "data").string(), "--chapter", "No_Such_Chapter"},
                                scratch / "run");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("No_Such_Chapter"), std::string::npos) << run.err;
}

}  // namespace
