#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "tools/ToolCommands.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

Result Velmora(std::vector<std::string> args) {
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
        dir_ = fs::temp_directory_path() / ("velmora_tools_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::copy(VELMORA_CONTENT_DIR, dir_, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }
    std::string path() const { return dir_.string(); }

    void EditJson(const std::string& file, const std::function<void(ordered_json&)>& edit) const {
        std::ifstream in(dir_ / file);
        ordered_json doc = ordered_json::parse(in);
        edit(doc);
        std::ofstream(dir_ / file) << doc.dump(1);
    }
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string s = files::ReadFile(dir_ / file);
        size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        for (; at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
        std::ofstream(dir_ / file) << s;
    }

private:
    fs::path dir_;
};

// The part of chapter 1's list called `name`.
ordered_json& ListedPart(ordered_json& doc, const std::string& chapter, const std::string& name) {
    for (ordered_json& part : doc["StoryChapter"][chapter]["_storyParts"])
        if (part.is_object() && part.value("name", "") == name) return part;
    throw std::runtime_error("no part " + name);
}

const char* kChapter1 = "Story/Book_1_Chapter_1.json";

// The line a row appended to the shipped story table stands on.
std::string AppendedStoryLine() {
    const std::string text = files::ReadFile(fs::path(VELMORA_CONTENT_DIR) / "Localization/Story.csv");
    return "line " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
}
const char* kChapter2 = "Story/Book_1_Chapter_2.json";

}  // namespace

TEST(CheckCommandTest, ShippedContentReportsNothing) {
    Result text = Velmora({"check"});
    EXPECT_EQ(text.status, 0) << text.out << text.err;
    EXPECT_EQ(text.out, "");
    Result json = Velmora({"check", "--format", "json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::array());
}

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
    struct Case {
        std::string name;
        std::function<void(const ContentCopy&)> damage;
        std::string severity, file, place, message;
    };
    const std::vector<Case> cases = {
        {"refused",
         [](const ContentCopy& c) {
             c.EditJson(kChapter1, [](ordered_json& d) {
                 ListedPart(d, "Book_1_Chapter_1", "B1C1_Attic")["_forkData"] = "No_Such_Value";
             });
         },
         "error", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/2/_forkData", "No_Such_Value"},
        {"unreachable",
         [](const ContentCopy& c) {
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
         "no choice leads to the alternative \"B1C1_Kitchen\""},
        {"unlisted",
         [](const ContentCopy& c) {
             std::ofstream(c.dir() / "Story/Extra.json")
                 << R"({"StoryChapter": {"Book_1_Chapter_9": {"_book": "Book_1", "_storyParts": ["B1C1_End"]}}})";
         },
         "warning", "Story/Extra.json", "/StoryChapter/Book_1_Chapter_9", "no book lists the chapter"},
        {"never written",
         [](const ContentCopy& c) {
             c.EditJson(kChapter1, [](ordered_json& d) {
                 ListedPart(d, "Book_1_Chapter_1", "B1C1_Attic").erase("_forkData");
                 ListedPart(d, "Book_1_Chapter_1", "B1C1_Kitchen").erase("_forkData");
             });
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/9/_forkPart/_key",
         "reads VanessaKnowsAboutKey, which no part before it writes on any path; it always takes its second line \"B1C1_Morning_Quiet\""},
        {"never read",
         [](const ContentCopy& c) {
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
             c.Replace("Localization/Story.csv", "Tonight every window was dark. Every window but one.", "");
         },
         "error", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/0/_units/0/LocalizationKeys/1",
         "the text \"B1C1_002\" is empty in EN"},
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
             const std::string line = "Grandma never left a light on. Never.";
             std::string longer;
             for (int i = 0; i < 6; ++i) longer += (i ? " " : "") + line;
             c.Replace("Localization/Story.csv", "," + line + ",", ",\"" + longer + "\",");
         },
         "warning", kChapter1, "/StoryChapter/Book_1_Chapter_1/_storyParts/0/_units/1/LocalizationKeys/0",
         "the text \"B1C1_003\" in EN does not fit its Thought bubble: it needs"},
        {"choice too long",
         [](const ContentCopy& c) {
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
        ContentCopy copy("check_" + std::to_string(&c - cases.data()));
        c.damage(copy);
        Result r = Velmora({"check", "--content", copy.path(), "--format", "json"});
        EXPECT_EQ(r.status, c.severity == "error" ? 1 : 0) << r.out << r.err;
        const auto findings = nlohmann::json::parse(r.out);
        bool found = false;
        for (const auto& f : findings)
            found = found || (f["severity"] == c.severity && f["file"] == c.file && f["place"] == c.place &&
                              f["message"].get<std::string>().find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << findings.dump(1);
        // The text form says the same, one line each.
        Result text = Velmora({"check", "--content", copy.path()});
        EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), static_cast<long>(findings.size()));
        EXPECT_NE(text.out.find(c.severity + ": " + c.file + ": "), std::string::npos) << text.out;
    }
}

TEST(GraphCommandTest, BookGraphHasItsPartsForksAndChoices) {
    Result r = Velmora({"graph", "Book_1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& dot = r.out;
    EXPECT_EQ(dot.rfind("digraph \"Velmora (Book_1)\" {", 0), 0u) << dot.substr(0, 80);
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
    Result picture = Velmora({"graph", "Book_1", "-o", svg.string()});
    ASSERT_EQ(picture.status, 0) << picture.err;
    if (picture.err.empty()) {
        const std::string text = files::ReadFile(svg);
        EXPECT_NE(text.find("<svg"), std::string::npos);
        EXPECT_NE(text.find("B1C2_End_Dimitriy"), std::string::npos);
    } else {
        // Without Graphviz the DOT text is left instead.
        EXPECT_NE(picture.err.find("Graphviz"), std::string::npos) << picture.err;
        EXPECT_TRUE(fs::exists(svg.string() + ".dot"));
    }
    const fs::path dotFile = fs::path(VELMORA_BINARY).parent_path() / "book.dot";
    ASSERT_EQ(Velmora({"graph", "Book_1", "-o", dotFile.string()}).status, 0);
    EXPECT_EQ(files::ReadFile(dotFile), dot);
    EXPECT_EQ(Velmora({"graph", "Book_9"}).status, 2);
}

TEST(ExploreCommandTest, EveryPathOfTheDemoBookComesHome) {
    Result r = Velmora({"explore", "Book_1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Two choices of two in each of the first two chapters, one of three and one of four in the third.
    EXPECT_NE(r.out.find("book Velmora (Book_1, 3 chapters): 96 paths\n"), std::string::npos) << r.out;
    size_t home = 0;
    for (size_t at = r.out.find("; comes home\n"); at != std::string::npos; at = r.out.find("; comes home\n", at + 1)) ++home;
    EXPECT_EQ(home, 96u) << r.out;
    // The third chapter's four kinds of answer: free, 15 crystals, a video, an outfit.
    for (const char* line : {": choices 0 0 0 0 0; 0 crystals, 0 ads, 2 tickets, 1 outfit choice; comes home\n",
                             ": choices 0 0 0 0 1; 15 crystals, 0 ads, 2 tickets, 1 outfit choice; comes home\n",
                             ": choices 0 0 0 0 2; 0 crystals, 1 ad, 2 tickets, 1 outfit choice; comes home\n",
                             ": choices 0 0 0 0 3; 0 crystals, 0 ads, 2 tickets, 2 outfit choices; comes home\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_NE(r.out.find("parts never reached: none\nstuck paths: 0\nerrors logged: 0\n"), std::string::npos) << r.out;
}

// The demo book's first two chapters with a paid first choice, an advertisement on the second
// and the key Vanessa sees never written: counted by hand, 8 paths; the paid one costs 25 (5 more than a new
// player has), the advertisement one ad, chapter 2 one ticket; Vanessa's lines are never played.
TEST(ExploreCommandTest, HandCountedFixtureMatchesCountsCostsAndUnreachedParts) {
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
    copy.EditJson("Books/Books.json", [](ordered_json& d) {
        d["BookInformation"]["Velmora"]["_chapters"] = {"Book_1_Chapter_1", "Book_1_Chapter_2"};
    });
    fs::remove(copy.dir() / "Story" / "Book_1_Chapter_3.json");
    const fs::path transcripts = copy.dir() / "transcripts";
    Result r = Velmora({"explore", "Book_1", "--content", copy.path(), "--transcripts", transcripts.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(": 8 paths\n"), std::string::npos) << r.out;
    struct Expected {
        const char* choices;
        int crystals, ads;
    };
    for (const Expected& e : std::vector<Expected>{{"0 0 0", 0, 1}, {"0 0 1", 0, 1}, {"0 1 0", 0, 0}, {"0 1 1", 0, 0},
                                                   {"1 0 0", 25, 1}, {"1 0 1", 25, 1}, {"1 1 0", 25, 0}, {"1 1 1", 25, 0}}) {
        std::string line = std::string(": choices ") + e.choices + "; " + std::to_string(e.crystals) +
                           (e.crystals == 1 ? " crystal, " : " crystals, ") + std::to_string(e.ads) +
                           (e.ads == 1 ? " ad, " : " ads, ") + "1 ticket";
        if (e.crystals) line += "; a new player (20 crystals) is 5 short";
        line += "; comes home\n";
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
    EXPECT_NE(r.out.find("parts never reached: B1C1_Morning_Vanessa, B1C2_Vanessa_Asks\n"), std::string::npos) << r.out;

    // One transcript per path; the eighth took the second option at every choice.
    ASSERT_TRUE(fs::exists(transcripts / "path_8.txt"));
    EXPECT_FALSE(fs::exists(transcripts / "path_9.txt"));
    const std::string text = files::ReadFile(transcripts / "path_8.txt");
    for (const char* line : {"chapter\tBook_1_Chapter_1\t0\n", "choice\t1\tSearch the kitchen\npicked\t1\npart\tB1C1_Kitchen\n",
                             "fork\tB1C1_Morning\tVanessaKnowsAboutKey\tB1C1_Morning_Quiet\n",
                             "phrase\tSpeech\tDimitriy\tGood morning.", "finished\tBook_1_Chapter_2\nhome\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    Result limited = Velmora({"explore", "Book_1", "--content", copy.path(), "--max-paths", "3"});
    EXPECT_NE(limited.out.find(": 3 paths (stopped at --max-paths; there are more)\n"), std::string::npos) << limited.out;
}

TEST(SaveCheckCommandTest, ReportsExactlyTheLossesOfARenamedPartAChangedSkinAndARemovedChapter) {
    Result same = Velmora({"save-check", VELMORA_CONTENT_DIR, VELMORA_CONTENT_DIR});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "");

    ContentCopy copy("save");
    copy.Replace(kChapter1, "\"B1C1_End\"", "\"B1C1_Finale\"");
    copy.Replace("Skins/SkinDataBase.json", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a03", "5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0aff");
    copy.EditJson("Books/Books.json", [](ordered_json& d) {
        d["BookInformation"]["Velmora"]["_chapters"] = {"Book_1_Chapter_1", "Book_1_Chapter_2"};
    });
    fs::remove(copy.dir() / "Story/Book_1_Chapter_3.json");
    Result r = Velmora({"save-check", VELMORA_CONTENT_DIR, copy.path()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "chapter scene \"Book_1_Chapter_3\" (chapter 2 of Book_1) is renamed or removed: a player saved in it "
              "restarts the chapter\n"
              "saved part \"B1C1_End\" of chapter \"Book_1_Chapter_1\" is gone: a player there would restart the chapter\n"
              "skin GUID 5b0f6f2e-6a43-4c1e-9d0b-2f6a1c1e0a03 (\"hair/long\") is gone: an outfit saved with it is lost\n");
}

// A name that keys are made from, changed: the values saved under the old keys are lost.
TEST(SaveCheckCommandTest, ReportsTheStoredKeysANameChangeLeavesUnread) {
    struct Case {
        const char* what;
        std::function<void(const ContentCopy&)> edit;
        std::string out;
    };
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
        ContentCopy copy("keys");
        c.edit(copy);
        Result r = Velmora({"save-check", VELMORA_CONTENT_DIR, copy.path()});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}
