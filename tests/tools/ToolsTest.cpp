/*
 * Runs the velmora command line inside the test process and checks the exit status and output of
 * check, graph, explore and save-check. Velmora() passes the shipped content as the default
 * folder; tests that need other content damage a ContentCopy and name its path. Status 0 allows
 * warnings, 1 stands for errors, stuck paths or losses, and 2 for a command that could not be
 * carried out as asked. Expected counts, prices, places and texts are those of the shipped demo
 * book, so a change to that content has to be followed here.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "tools/ToolCommands.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// What one run of the tool left behind; the status stays -1 until Run has returned.
struct Result {
    int status = -1;
    std::string out, err;
};

// Calls the tool as a shell would, but with string streams in place of the standard ones, so that
// a test can compare the whole output.
Result Velmora(std::vector<std::string> args) {
    // The program name goes in before the pointers are collected: argv points into the strings of
    // args, and a later insertion would move them.
    args.insert(args.begin(), "velmora");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Result r;
    r.status = ToolCommands::Run(static_cast<int>(argv.size()), argv.data(), VELMORA_CONTENT_DIR, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A copy of the shipped content to damage, removed with the test.
class ContentCopy {
public:
    explicit ContentCopy(const std::string& name) {
        // The process id keeps test processes running side by side apart, and the name keeps apart
        // two copies alive in one test, such as "stats" and "stats_words".
        dir_ = fs::temp_directory_path() / ("velmora_tools_" + std::to_string(getpid()) + "_" + name);
        // A folder left by a killed run with the same id is cleared first, since fs::copy fails on
        // a file that already exists.
        fs::remove_all(dir_);
        fs::copy(VELMORA_CONTENT_DIR, dir_, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        // The error_code overload does not throw on a file system error, so a failed clean-up
        // neither ends the process from a destructor nor fails the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }
    std::string path() const { return dir_.string(); }

    // Parses the file, lets `edit` change the document in place and writes it back over the
    // original. ordered_json keeps the members in their order, so the file differs in layout and
    // in what the edit touched. A missing or malformed file throws from parse and fails the test.
    void EditJson(const std::string& file, const std::function<void(ordered_json&)>& edit) const {
        std::ifstream in(dir_ / file);
        ordered_json doc = ordered_json::parse(in);
        edit(doc);
        std::ofstream(dir_ / file) << doc.dump(1);
    }
    // Changes every occurrence in the raw text, with no regard to JSON or CSV structure, so
    // callers include the quotes or commas that bound a whole value. The assertion makes a stale
    // pattern fail loudly, but it returns from this function alone: the calling test goes on.
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string s = files::ReadFile(dir_ / file);
        size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        // The search goes on behind the inserted text. Turning `"_basicPrice": 30` into
        // `"_basicPrice": 300` leaves the pattern inside its own replacement, and searching again
        // from the same place would never end.
        for (; at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
        std::ofstream(dir_ / file) << s;
    }

private:
    fs::path dir_;
};

// The part of chapter 1's list called `name`.
ordered_json& ListedPart(ordered_json& doc, const std::string& chapter, const std::string& name) {
    // A list entry is either a plain part name or an object with the part written out; just the
    // objects can be edited here, and is_object has to come first because value() throws on a
    // string. The reference returned points into `doc` and lasts as long as that list is not
    // rebuilt.
    for (ordered_json& part : doc["StoryChapter"][chapter]["_storyParts"])
        if (part.is_object() && part.value("name", "") == name) return part;
    // A mistyped chapter ends here too: operator[] adds a null for it, and a null has nothing to
    // loop over.
    throw std::runtime_error("no part " + name);
}

// Relative to the content folder, which is also how check writes the file of a finding, so the
// same constant serves for the edit and for the expected result.
const char* kChapter1 = "Story/Book_1_Chapter_1.json";

// The line a row appended to the shipped story table stands on.
std::string AppendedStoryLine() {
    const std::string text = files::ReadFile(fs::path(VELMORA_CONTENT_DIR) / "Localization/Story.csv");
    return "line " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
}
const char* kChapter2 = "Story/Book_1_Chapter_2.json";

}  // namespace

// The baseline for the damaged copies below: since the shipped content yields no finding, whatever
// a copy reports comes from its damage. In JSON, no findings is an empty array and not empty
// output.
TEST(CheckCommandTest, ShippedContentReportsNothing) {
    Result text = Velmora({"check"});
    EXPECT_EQ(text.status, 0) << text.out << text.err;
    EXPECT_EQ(text.out, "");
    Result json = Velmora({"check", "--format", "json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::array());
}

// In turn: an unknown format, an option without its value, an unknown option, a content folder
// that does not exist, a graph without a book, a picture type that is not supported, a path limit
// of zero, and save-check with one folder where it compares two.
TEST(CheckCommandTest, BadUsageExitsWithTwo) {
    EXPECT_EQ(Velmora({"check", "--format", "xml"}).status, 2);
    EXPECT_EQ(Velmora({"check", "--content"}).status, 2);
    EXPECT_EQ(Velmora({"check", "--bogus"}).status, 2);
    EXPECT_EQ(Velmora({"check", "--content", "/nonexistent/velmora"}).status, 2);
    EXPECT_EQ(Velmora({"graph"}).status, 2);
    EXPECT_EQ(Velmora({"graph", "Book_1", "-o", "book.png"}).status, 2);
    EXPECT_EQ(Velmora({"explore", "Book_1", "--max-paths", "0"}).status, 2);
    EXPECT_EQ(Velmora({"save-check", VELMORA_CONTENT_DIR}).status, 2);
}

// One damaged copy per kind of problem: each is reported with its severity, file and place.
TEST(CheckCommandTest, EachKindOfProblemIsReportedWithItsPlace) {
    // `damage` changes a fresh copy; severity, file and place must then match a finding exactly,
    // while `message` need only be contained in its text.
    struct Case {
        std::string name;
        std::function<void(const ContentCopy&)> damage;
        std::string severity, file, place, message;
        int status = -1;  // -1: 1 for an error, 0 for a warning
    };
    // The place is a JSON pointer into a story file, with list positions counted from 0, a line
    // number in a table, or empty when the finding is about the file as a whole.
    const std::vector<Case> cases = {
        {"refused",
         [](const ContentCopy& c) {
             // The attic is the third entry of the chapter's list, hence the 2 in the expected
             // place.
             c.EditJson(kChapter1, [](ordered_json& d) {
                 ListedPart(d, "Book_1_Chapter_1", "B1C1_Attic")["_forkData"] = "No_Such_Value";
             });
         },
         "error", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/2/_forkData", "No_Such_Value"},
        {"unreachable",
         [](const ContentCopy& c) {
             // The new part is defined under StoryPart but no chapter lists it, so the content
             // still loads and the part is merely out of reach.
             c.EditJson(kChapter1, [](ordered_json& d) {
                 d["StoryPart"]["B1C1_Lost"] = ordered_json::parse(R"({"_units": [{"LocalizationKeys": ["B1C1_039"],
                     "Phrases": ["To be continued..."], "_character": "None", "_lastUnitInPart": true}]})");
             });
         },
         "warning", kChapter1, "/StoryPart/B1C1_Lost", "no path of any book reaches the part \"B1C1_Lost\""},
        {"alternative",
         [](const ContentCopy& c) {
             c.EditJson(kChapter1, [](ordered_json& d) { ListedPart(d, "Book_1_Chapter_1", "B1C1_Choice")["_variable"] = false; });
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/1/_units/0/_nextParts/1",
         "no choice leads to the alternative \"B1C1_Kitchen\"",
         // Both alternatives then play in a row, and the first one's closing fade is never lifted.
         1},
        {"unlisted",
         [](const ContentCopy& c) {
             // The extra chapter plays a part the book already uses, so that the chapter itself is
             // the thing left unlisted.
             std::ofstream(c.dir() / "Story/Extra.json")
                 << R"({"StoryChapter": {"Book_1_Chapter_9": {"_book": "Book_1", "_storyParts": ["B1C1_End"]}}})";
         },
         "warning", "Story/Extra.json", "/StoryChapter/Book_1_Chapter_9", "no book lists the chapter"},
        {"never written",
         [](const ContentCopy& c) {
             // Both alternatives of the first choice lose their fork data, because the warning
             // speaks of a key that is written on no path at all; one writer left would be enough
             // to silence it.
             c.EditJson(kChapter1, [](ordered_json& d) {
                 ListedPart(d, "Book_1_Chapter_1", "B1C1_Attic").erase("_forkData");
                 ListedPart(d, "Book_1_Chapter_1", "B1C1_Kitchen").erase("_forkData");
             });
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/9/_forkPart/_key",
         "reads VanessaKnowsAboutKey, which no part before it writes on any path; it always takes its second line \"B1C1_Morning_Quiet\""},
        {"never read",
         [](const ContentCopy& c) {
             // The fork that reads the key is replaced by a plain part name, which keeps the list
             // the same length. The key is still written, and the finding therefore points to the
             // fork data in the stage file rather than to the chapter.
             c.EditJson(kChapter2, [](ordered_json& d) {
                 auto& list = d["StoryChapter"]["Book_1_Chapter_2"]["_storyParts"];
                 for (auto& part : list)
                     if (part.is_object() && part.value("name", "") == "B1C2_Ending") part = "B1C2_End_Alone";
             });
         },
         "warning", "Story/Book_1_Stage.json", "/ForkData/Told_Dimitriy_Dreams/_key",
         "DimitriyKnowsAboutVelmoraDreams is written but no fork reads it"},
        {"empty text",
         [](const ContentCopy& c) {
             // Just the English cell is emptied; the row stays, so the finding can still name its
             // line and its key.
             c.Replace("Localization/Story.csv", "Tonight every window was dark. Every window but one.", "");
         },
         "error", "Localization/Story.csv", "line 3", "the text \"B1C1_002\" (unit \"B1C1_Arrival_Outside\") is empty in EN"},
        {"outfit choice no one can pay",
         [](const ContentCopy& c) {
             // The three offers become the same outfit, because a single cheaper or free one would
             // keep the choice within reach.
             c.EditJson("Story/Book_1_Chapter_3.json", [](ordered_json& d) {
                 ListedPart(d, "Book_1_Chapter_3", "B1C3_Dress_Choice")["_units"][0]["_availableSkinPresets"] =
                     {"Evening_outfit", "Evening_outfit", "Evening_outfit"};
             });
             // The evening outfit goes from 30 crystals, which a player holding 32 can pay, to
             // 300, which is then also the cheapest price of the choice.
             c.Replace("Skins/SkinDataBase.json", "\"_basicPrice\": 30", "\"_basicPrice\": 300");
         },
         "warning", "Story/Book_1_Chapter_3.json", "/StoryChapter/Book_1_Chapter_3/_storyParts/1/_units/0/_availableSkinPresets",
         "no outfit of this choice is within reach: the cheapest costs 300 crystals, but on some path a new player holds only"},
        {"phrase the tables overrule",
         [](const ContentCopy& c) { c.Replace(kChapter1, "\"Climb to the attic\"", "\"Go up to the attic\""); },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/1/_units/0/Phrases/0",
         "the phrase \"Go up to the attic\" is never shown: the game shows the text of \"B1C1_007\" from the tables "
         "(\"Climb to the attic\" in EN)"},
        {"fade with nothing after it to lift it",
         [](const ContentCopy& c) {
             // Whatever its name suggests, the flag makes the unit fade to black, as the expected
             // message says; here no later unit is set up to lift it.
             c.EditJson(kChapter1, [](ordered_json& d) { ListedPart(d, "Book_1_Chapter_1", "B1C1_Arrival")["_units"][0]["_fadeIn"] = true; });
         },
         "error", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/0/_units/0/_fadeIn",
         "the unit fades to black, but on some path the unit after it"},
        {"unused row",
         [](const ContentCopy& c) { std::ofstream(c.dir() / "Localization/Story.csv", std::ios::app) << "B9C9_001,a,b,c\n"; },
         "warning", "Localization/Story.csv", AppendedStoryLine(), "no unit, choice, prompt, name or book uses the text \"B9C9_001\""},
        {"absent file",
         [](const ContentCopy& c) { fs::remove(c.dir() / "Backgrounds/OP_attic.png"); },
         "error", "Backgrounds/OP_attic.png", "", "is not shipped"},
        {"unused file",
         [](const ContentCopy& c) { fs::copy_file(c.dir() / "Backgrounds/OP_attic.png", c.dir() / "Backgrounds/OP_old_attic.png"); },
         "warning", "Backgrounds/OP_old_attic.png", "", "nothing in the content uses this background picture"},
        {"phrase too long",
         [](const ContentCopy& c) {
             // Six copies of a 37-character sentence with five spaces between them make 227
             // characters, well past what the bubble can hold.
             const std::string line = "Grandma never left a light on. Never.";
             std::string longer;
             for (int i = 0; i < 6; ++i) longer += (i ? " " : "") + line;
             // The commas on both sides tie the match to a whole cell, so the sentence is not
             // replaced inside a longer text.
             c.Replace("Localization/Story.csv", "," + line + ",", ",\"" + longer + "\",");
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/0/_units/1/LocalizationKeys/0",
         "the text \"B1C1_003\" in EN does not fit its Thought bubble: it needs"},
        {"choice too long",
         [](const ContentCopy& c) {
             // As above, the commas restrict the change to the cell that holds exactly this text,
             // here the English one.
             c.Replace("Localization/Story.csv", ",Climb to the attic,",
                       ",Climb the narrow creaking stairs all the way up to the dark and dusty attic under the roof,");
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/1/_units/0/LocalizationKeys/0",
         "the text \"B1C1_007\" in EN does not fit its choice button"},
        {"name too long",
         [](const ContentCopy& c) { c.Replace("Localization/Speakers.csv", ",Dimitriy,", ",Dimitriy Konstantinovich Aleksandrov,"); },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/7/_units/1/_character",
         "the text \"dimitriy\" in EN does not fit the name plate: it needs"},
        {"price",
         [](const ContentCopy& c) {
             // The two lists run side by side, one entry for each option: the first stays free and
             // the second costs 25, which is 5 more than the 20 crystals of a new player. The
             // finding points to that second price, index 1.
             c.EditJson(kChapter1, [](ordered_json& d) {
                 auto& unit = ListedPart(d, "Book_1_Chapter_1", "B1C1_Choice")["_units"][0];
                 unit["_rewardButtonsTypes"] = {"Free", "Purchase"};
                 unit["_price"] = {0, 25};
             });
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/1/_units/0/_price/1",
         "costs 25 crystals, but on some path a new player holds only 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case gives each copy its own folder name, since the case names contain
        // spaces and serve as messages.
        ContentCopy copy("check_" + std::to_string(&c - cases.data()));
        c.damage(copy);
        Result r = Velmora({"check", "--content", copy.path(), "--format", "json"});
        // An explicit status wins, otherwise the severity decides: "refused" expects 1, "price"
        // expects 0, and "alternative" is a warning that expects 1 because its damage causes an
        // error as well.
        EXPECT_EQ(r.status, c.status >= 0 ? c.status : c.severity == "error" ? 1 : 0) << r.out << r.err;
        const auto findings = nlohmann::json::parse(r.out);
        // One kind of damage may bring further findings with it, so it is enough that one of them
        // agrees in all four fields.
        bool found = false;
        for (const auto& f : findings)
            found = found || (f["severity"] == c.severity && f["file"] == c.file && f["place"] == c.place &&
                              f["message"].get<std::string>().find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << findings.dump(1);
        // The text form says the same, one line each.
        Result text = Velmora({"check", "--content", copy.path()});
        // Counting newlines against the JSON findings shows that no message is broken over two
        // lines and that neither format drops a finding.
        EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), static_cast<long>(findings.size()));
        EXPECT_NE(text.out.find(c.severity + ": " + c.file + ": "), std::string::npos) << text.out;
    }
}

// Checks the DOT text piece by piece, then the two ways of writing it to a file. Solid edges are
// the ordinary way on, dashed ones a fork's second line and bold ones a player's choice.
TEST(GraphCommandTest, BookGraphHasItsPartsForksAndChoices) {
    Result r = Velmora({"graph", "Book_1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& dot = r.out;
    // rfind with position 0 can match nowhere but at the start, so this asks whether the output
    // begins with the header.
    EXPECT_EQ(dot.rfind("digraph \"Velmora (Book_1)\" {", 0), 0u) << dot.substr(0, 80);
    // The `\\n` in these strings is DOT's own two-character line break inside a label, not a
    // newline in the output.
    for (const char* line : {
             "\"B1C1_Arrival\" [label=\"B1C1_Arrival\\n3 units\"];",
             "\"B1C1_Morning\" [shape=diamond",
             "label=\"B1C1_Morning\\nVanessaKnowsAboutKey\"",
             "\"B1C1_Choice\" -> \"B1C1_Attic\" [style=bold, label=\"Climb to the attic\\n(free)\\nb1c1_choice_attic\"];",
             "\"B1C1_Morning\" -> \"B1C1_Morning_Vanessa\" [style=solid, label=\"VanessaKnowsAboutKey = 1\"];",
             "\"B1C1_Morning\" -> \"B1C1_Morning_Quiet\" [style=dashed, label=\"otherwise\"];",
             "\"B1C1_Extinguisher\" -> \"B1C1_Morning\" [style=solid",
             "\"B1C1_End\" -> \"B1C2_Morning\" [style=solid, label=\"next chapter\"",
         })
        EXPECT_NE(dot.find(line), std::string::npos) << line;
    // A fork's lines are reached through the fork, not straight from the part before it.
    EXPECT_EQ(dot.find("\"B1C1_Fight\" -> \"B1C1_Morning_Quiet\""), std::string::npos);
    // Choice texts come in the language asked for.
    EXPECT_NE(Velmora({"graph", "Book_1", "--lang", "ES"}).out.find("label=\"Subir al desván\\n(free)"), std::string::npos);

    // The picture is left beside the program for a person to look at.
    const fs::path svg = fs::path(VELMORA_BINARY).parent_path() / "book.svg";
    // The status is 0 with or without Graphviz; the error text tells the two outcomes apart, which
    // lets the test pass on a machine that cannot draw the picture.
    Result picture = Velmora({"graph", "Book_1", "-o", svg.string()});
    ASSERT_EQ(picture.status, 0) << picture.err;
    if (picture.err.empty()) {
        const std::string text = files::ReadFile(svg);
        EXPECT_NE(text.find("<svg"), std::string::npos);
        EXPECT_NE(text.find("B1C2_End_Dimitriy"), std::string::npos);
    } else {
        // Without Graphviz the DOT text is left instead.
        EXPECT_NE(picture.err.find("Graphviz"), std::string::npos) << picture.err;
        // The extension is added to the full name asked for, giving book.svg.dot, so it does not
        // collide with the book.dot written next.
        EXPECT_TRUE(fs::exists(svg.string() + ".dot"));
    }
    // With a .dot name the file holds exactly what the command prints when it is given no output
    // file.
    const fs::path dotFile = fs::path(VELMORA_BINARY).parent_path() / "book.dot";
    ASSERT_EQ(Velmora({"graph", "Book_1", "-o", dotFile.string()}).status, 0);
    EXPECT_EQ(files::ReadFile(dotFile), dot);
    EXPECT_EQ(Velmora({"graph", "Book_9"}).status, 2);
}

// The demo book as a new player pays for it: 20 crystals, 6 more for each chapter finished,
// so 32 at the dinner of the third chapter, where the outfit (30 or 20 crystals, or Grandma's
// locket for nothing) decides whether the box's 15-crystal answer can still be paid.
TEST(ExploreCommandTest, EveryPathOfTheDemoBookPaysWhatTheGameAsksAndUnpayablePicksAreStuck) {
    Result r = Velmora({"explore", "Book_1"});
    // A stuck path is enough for status 1, even though most of the paths come home.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // Two choices of two in each of the first two chapters, one of three and one of four in the third.
    EXPECT_NE(r.out.find("book Velmora (Book_1, 3 chapters): 96 paths\n"), std::string::npos) << r.out;
    // Eight ways through the first two chapters, times three outfits, times four answers, make the
    // 96 paths. Options count from 0, and the balances follow from the 32 crystals at the dinner:
    // 32 - 30 = 2 and 32 - 20 = 12 are both short of 15, while the free locket leaves 32 - 15 =
    // 17. The 6 crystals for the last chapter are not part of what is left. The lines start at the
    // colon because the path's number is not checked.
    for (const char* line :
         {": choices 0 0 0 0 0; 30 crystals, 0 ads, 2 tickets, 1 outfit; 2 crystals left; comes home\n",
          ": choices 0 0 0 0 1; 30 crystals, 0 ads, 2 tickets, 1 outfit; 2 crystals left; STUCK: option 1 of "
          "\"B1C3_Choice_Letter\" costs 15 crystals and the player holds 2 (in part \"B1C3_Letter_Choice\" of Book_1_Chapter_3)\n",
          ": choices 0 0 0 0 2; 30 crystals, 1 ad, 2 tickets, 1 outfit; 2 crystals left; comes home\n",
          ": choices 0 0 0 1 1; 20 crystals, 0 ads, 2 tickets, 1 outfit; 12 crystals left; STUCK: option 1 of",
          ": choices 0 0 0 2 1; 15 crystals, 0 ads, 2 tickets; 17 crystals left; comes home\n",
          ": choices 1 1 1 2 3; 0 crystals, 0 ads, 2 tickets; 32 crystals left; comes home\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // Only the evening and the everyday dress leave too little for a paid answer, on each of
    // the eight ways through the first two chapters.
    EXPECT_NE(r.out.find("parts never reached: none\nstuck paths: 16\nerrors logged: 0\n"), std::string::npos) << r.out;
}

// The demo book's first two chapters with a paid first choice, an advertisement on the second
// and the key Vanessa sees never written: the paid answer costs 25, 5 more than a new player
// has, so that path is stuck at the first choice and the kitchen it leads to is never played;
// the four others cost an ad or nothing, chapter 2 one ticket; Vanessa's lines are never played.
TEST(ExploreCommandTest, HandCountedFixtureMatchesCountsCostsAndUnreachedParts) {
    // The free first option leads to two answers at the intruder and two at the dreams, which is 4
    // paths; the paid one stops at once and makes the fifth.
    ContentCopy copy("explore");
    copy.EditJson(kChapter1, [](ordered_json& d) {
        auto& first = ListedPart(d, "Book_1_Chapter_1", "B1C1_Choice")["_units"][0];
        first["_rewardButtonsTypes"] = {"Free", "Purchase"};
        first["_price"] = {0, 25};
        auto& second = ListedPart(d, "Book_1_Chapter_1", "B1C1_Intruder_Choice")["_units"][0];
        second["_rewardButtonsTypes"] = {"AD", "Free"};
        ListedPart(d, "Book_1_Chapter_1", "B1C1_Attic").erase("_forkData");
        ListedPart(d, "Book_1_Chapter_1", "B1C1_Kitchen").erase("_forkData");
    });
    // The third chapter leaves the book's list and its file is deleted below, so that the copy
    // holds nothing beyond the two chapters counted by hand.
    copy.EditJson("Books/Books.json", [](ordered_json& d) {
        d["BookInformation"]["Velmora"]["_chapters"] = {"Book_1_Chapter_1", "Book_1_Chapter_2"};
    });
    fs::remove(copy.dir() / "Story" / "Book_1_Chapter_3.json");
    // Inside the copy, so the transcripts are removed along with it.
    const fs::path transcripts = copy.dir() / "transcripts";
    Result r = Velmora({"explore", "Book_1", "--content", copy.path(), "--transcripts", transcripts.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(": 5 paths\n"), std::string::npos) << r.out;
    // A path that comes home ends with 20 + 6 = 26 crystals: the reward of the first chapter is
    // counted, that of the last one is not. The stuck path never finishes a chapter and keeps its
    // 20.
    for (const char* line : {": choices 0 0 0; 0 crystals, 1 ad, 1 ticket; 26 crystals left; comes home\n",
                             ": choices 0 0 1; 0 crystals, 1 ad, 1 ticket; 26 crystals left; comes home\n",
                             ": choices 0 1 0; 0 crystals, 0 ads, 1 ticket; 26 crystals left; comes home\n",
                             ": choices 0 1 1; 0 crystals, 0 ads, 1 ticket; 26 crystals left; comes home\n",
                             ": choices 1; 0 crystals, 0 ads, 0 tickets; 20 crystals left; STUCK: option 1 of \"B1C1_Choice_Where\" "
                             "costs 25 crystals and the player holds 20 (in part \"B1C1_Choice\" of Book_1_Chapter_1)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // The kitchen is missing because its option cannot be paid, the two Vanessa parts because
    // their key is never written.
    EXPECT_NE(r.out.find("parts never reached: B1C1_Kitchen, B1C1_Morning_Vanessa, B1C2_Vanessa_Asks\nstuck paths: 1\n"),
              std::string::npos)
        << r.out;

    // One transcript per path, the game's own lines; the fourth took the second option at the
    // intruder and at the dreams.
    ASSERT_TRUE(fs::exists(transcripts / "path_5.txt"));
    // Transcripts are numbered from 1, so the fifth being there and the sixth not fits the five
    // paths.
    EXPECT_FALSE(fs::exists(transcripts / "path_6.txt"));
    // Paths are numbered with the last choice changing fastest: 0 0 0, 0 0 1, 0 1 0, then 0 1 1 as
    // the fourth.
    std::ifstream in(transcripts / "path_4.txt");
    std::stringstream text;
    text << in.rdbuf();
    for (const char* line : {"scene\tBook_1_Chapter_1\n", "choice\t1\tFace the stranger\npicked\t1\n",
                             "part\tB1C1_Morning_Quiet\n", "purchase\tchapter\tVelmora\t1\n",
                             "phrase\tSpeech\tDimitriy\tGood morning.", "finished\tVelmora\t1\t6\nhome\n"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line << text.str();

    // The limit of 3 is below the 5 paths there are, and the output has to admit that it was cut
    // short.
    Result limited = Velmora({"explore", "Book_1", "--content", copy.path(), "--max-paths", "3"});
    EXPECT_NE(limited.out.find(": 3 paths (stopped at --max-paths; there are more)\n"), std::string::npos) << limited.out;
}

// A chapter scene alone is played from its start with a new player's wallet.
TEST(ExploreCommandTest, AChapterSceneIsPlayedAlone) {
    Result r = Velmora({"explore", "Book_1_Chapter_2"});
    // Parts that are never reached are reported below but do not raise the status; stuck paths do.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // No earlier chapter wrote the keys its forks read: each takes its second line.
    EXPECT_NE(r.out.find("chapter Book_1_Chapter_2: 2 paths\n"), std::string::npos) << r.out;
    // Played alone, the chapter costs no ticket, whereas within the book moving on to it costs
    // one.
    EXPECT_NE(r.out.find("path 1: choices 0; 0 crystals, 0 ads, 0 tickets; 20 crystals left; comes home\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("parts never reached: B1C2_Dimitriy_Foam, B1C2_Vanessa_Asks\n"), std::string::npos) << r.out;
}

TEST(SaveCheckCommandTest, ReportsExactlyTheLossesOfARenamedPartAChangedSkinAndARemovedChapter) {
    // Content compared with itself loses nothing: no output and status 0. The older content is the
    // first argument and the newer one the second.
    Result same = Velmora({"save-check", VELMORA_CONTENT_DIR, VELMORA_CONTENT_DIR});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "");

    ContentCopy copy("save");
    // The quotes keep the match to the whole name, and since every occurrence changes, the list
    // and whatever else names the part still agree.
    copy.Replace(kChapter1, "\"B1C1_End\"", "\"B1C1_Finale\"");
    copy.Replace("Skins/SkinDataBase.json", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a03", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0aff");
    copy.EditJson("Books/Books.json", [](ordered_json& d) {
        d["BookInformation"]["Velmora"]["_chapters"] = {"Book_1_Chapter_1", "Book_1_Chapter_2"};
    });
    // The file goes together with its entry in the book's list, as it would when a chapter is
    // really taken out.
    fs::remove(copy.dir() / "Story/Book_1_Chapter_3.json");
    Result r = Velmora({"save-check", VELMORA_CONTENT_DIR, copy.path()});
    EXPECT_EQ(r.status, 1) << r.err;
    // The whole output is compared, so an extra loss fails the test as surely as a missing one,
    // and the order is fixed: chapter scenes, parts, skins. The chapter's number counts from 0,
    // which makes the third chapter number 2, and the parts of a removed chapter are not listed on
    // their own.
    EXPECT_EQ(r.out,
              "chapter scene \"Book_1_Chapter_3\" (chapter 2 of Book_1) is renamed or removed: a player saved in it "
              "restarts the chapter\n"
              "saved part \"B1C1_End\" of chapter \"Book_1_Chapter_1\" is gone: a player there would restart the chapter\n"
              "skin GUID 5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a03 (\"hair/long\") is gone: an outfit saved with it is lost\n");
}

// A name that keys are made from, changed: the values saved under the old keys are lost.
TEST(SaveCheckCommandTest, ReportsTheStoredKeysANameChangeLeavesUnread) {
    // `out` is the complete expected output, so each case also shows that no other key is reported
    // lost.
    struct Case {
        const char* what;
        std::function<void(const ContentCopy&)> edit;
        std::string out;
    };
    // A stored key is built from a name in the content, with the name in front: the book's name
    // starts three keys, so a single rename leaves three values unread.
    const Case cases[] = {
        {"a book renamed",
         [](const ContentCopy& c) { c.Replace("Books/Books.json", "\"_bookName\": \"Velmora\"", "\"_bookName\": \"Velmora_I\""); },
         "stored key \"VelmoraBOOKSAVE\" (the book's current chapter) is no longer read: a value saved under it is lost\n"
         "stored key \"VelmoraBOOK_BUYED_SAVE\" (the book's highest chapter bought) is no longer read: a value saved "
         "under it is lost\n"
         "stored key \"VelmoraBOOK_FINISHED\" (1 once the book's last chapter was read to its end) is no longer read: "
         "a value saved under it is lost\n"},
        {"a skin renamed",
         [](const ContentCopy& c) {
             // The skin's name stands in the skin list and in the skeleton alike; both are changed
             // so that they still agree and the rename is the one difference.
             c.Replace("Skins/SkinDataBase.json", "\"hair/short\"", "\"hair/cropped\"");
             c.Replace("Skeletons/Velmora.json", "\"hair/short\"", "\"hair/cropped\"");
         },
         "stored key \"hair/shortpriceSaveKey\" (the skin's current price) is no longer read: a value saved under it "
         "is lost\n"},
        {"the outfit's key changed",
         [](const ContentCopy& c) { c.Replace("Skins/SkinDataBase.json", "Velmora_saved_skins", "Velmora_outfit"); },
         "stored key \"Velmora_saved_skins\" (the saved outfit) is no longer read: a value saved under it is lost\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder name can be the same on each pass, because the copy of the pass before was
        // removed when its scope ended.
        ContentCopy copy("keys");
        c.edit(copy);
        Result r = Velmora({"save-check", VELMORA_CONTENT_DIR, copy.path()});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

// Reads the tab-separated output of --stats back into rows and compares the figures of one chapter
// between languages, then counts words again on a second copy.
TEST(CheckCommandTest, StatsCountTextsAndWordsAndNameTextsLeftUntranslated) {
    ContentCopy copy("stats");
    // The Spanish text of the first choice left in English.
    copy.Replace("Localization/Story.csv", ",Climb to the attic,Subir al desván", ",Climb to the attic,Climb to the attic");
    Result r = Velmora({"check", "--stats", "--content", copy.path()});
    // A text left the same in two languages is counted, not complained of, so the status stays 0.
    ASSERT_EQ(r.status, 0) << r.err;
    // Keyed by chapter and language, as in "Book_1_Chapter_1 EN". Of the six fields, the third is
    // the number of texts, the fourth the number of words and the last the number of texts that
    // equal another language's.
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> same;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // Lines starting with "same" are kept whole, since they are compared as text; other lines
        // without exactly six fields are skipped. An empty line would make at(0) throw.
        if (fields.at(0) == "same") same.push_back(line);
        else if (fields.size() == 6) rows[fields[0] + " " + fields[1]] = fields;
    }
    ASSERT_TRUE(rows.count("Book_1_Chapter_1 EN")) << r.out;
    // References into a std::map stay good when further rows are added, so the later use of
    // operator[] does not disturb these two.
    const auto& en = rows["Book_1_Chapter_1 EN"];
    const auto& es = rows["Book_1_Chapter_1 ES"];
    EXPECT_EQ(en[2], es[2]) << "the same texts in every language";
    EXPECT_GT(std::stoi(en[3]), std::stoi(en[2])) << "more words than texts";
    EXPECT_EQ(es[4], "0");
    EXPECT_EQ(es[5], "1");
    EXPECT_EQ(en[5], "1") << "each of the two is the same as the other";
    EXPECT_EQ(rows["Book_1_Chapter_2 ES"][5], "0");
    ASSERT_EQ(same.size(), 2u) << r.out;
    EXPECT_EQ(same[0], "same\tBook_1_Chapter_1\tB1C1_007\tEN = ES\t\"Climb to the attic\"");

    // Words are counted as the text is written: the bubble "A B  C" holds three.
    ContentCopy words("stats_words");
    // Four words become five in the English cell. The double space and the tab between them must
    // not change the count, hence the + 1 at the end.
    words.Replace("Localization/Story.csv", ",Climb to the attic,", ",Climb  to the\tattic now,");
    Result again = Velmora({"check", "--stats", "--content", words.path()});
    ASSERT_EQ(again.status, 0) << again.err;
    // Returns the word count of one row, or -1 if the row is absent. The tab added to the name
    // keeps a longer name with the same beginning from matching. If the row were missing from both
    // outputs, the comparison below would be -1 against 0 and still fail.
    auto wordsOf = [](const std::string& out, const std::string& row) {
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(row + "\t", 0) == 0) {
                std::istringstream cells(line.substr(row.size() + 1));
                int texts = 0, count = -1;
                cells >> texts >> count;
                return count;
            }
        return -1;
    };
    // The first run can serve as the reference because its copy changed the Spanish cell and left
    // the English one alone.
    EXPECT_EQ(wordsOf(again.out, "Book_1_Chapter_1\tEN"), wordsOf(r.out, "Book_1_Chapter_1\tEN") + 1);
}
