// Runs of the velmora program recorded with --record and played back with --replay: the replay
// prints the same transcript and leaves the same saves, for a headless autoplay run and for a
// window run driven by a pointer and keys; a recording cut short by a kill replays up to the
// cut; a damaged one, of another version or made on other content is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "integration/VelmoraRun.h"
#include "platform/store/PreferencesStore.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using platform::PreferencesStore;

namespace {

using files::ReadFile;
using files::WriteFile;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

size_t CountPrefix(const std::string& text, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& line : SplitLines(text)) n += line.rfind(prefix, 0) == 0;
    return n;
}

// Every saved key with its type and value as text (floats written so they read back exactly),
// straight from the SQLite file the run left.
std::map<std::string, std::string> SavedValues(const fs::path& dataDir) {
    std::map<std::string, std::string> saved;
    auto store = PreferencesStore::Open(dataDir / "prefs.sqlite3", PreferencesStore::Access::ReadOnly);
    for (const auto& [key, value] : store->values()) {
        if (const int* i = std::get_if<int>(&value)) saved[key] = "int " + std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value)) {
            char text[32];
            auto [end, ec] = std::to_chars(text, text + sizeof text, *f);
            (void)ec;
            saved[key] = "float " + std::string(text, end);
        } else saved[key] = "string " + std::get<std::string>(value);
    }
    return saved;
}

class RecordReplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        scratch = fs::temp_directory_path() / ("velmora-replay-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        chapters = ListChapters(scratch / "list");
        ASSERT_GE(chapters.size(), 2u);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Replays `recording` into a fresh data folder and checks that it printed `transcript` and
    // left the saves that `playedData` holds, every key and value. Nothing is left out: the
    // timers' start times come from the recorded wall clock too.
    void ExpectSameReplay(const fs::path& recording, const VelmoraRun& played, const fs::path& playedData) {
        const fs::path replayData = scratch / "replayed";
        VelmoraRun replay = RunVelmora({"--replay", recording.string(), "--data-dir", replayData.string(), "--transcript"},
                                       scratch / "replay");
        EXPECT_EQ(replay.status, played.status) << replay.err;
        EXPECT_EQ(replay.err, "");
        EXPECT_EQ(replay.out, played.out);
        const auto saved = SavedValues(playedData);
        EXPECT_FALSE(saved.empty());
        EXPECT_EQ(SavedValues(replayData), saved);
    }

    fs::path scratch;
    std::vector<ListedChapter> chapters;
};

struct Start {
    const char* name;
    bool savedProgress;  // the book stands at its second chapter, in Spanish, with few crystals
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

class AutoplayReplay : public RecordReplay, public ::testing::WithParamInterface<Start> {};

TEST_P(AutoplayReplay, ARecordedRandomAutoplayReplaysToTheSameTranscriptAndSaves) {
    const fs::path data = scratch / "played";
    fs::create_directories(data);
    if (GetParam().savedProgress) {
        auto store = PreferencesStore::Open(data / "prefs.sqlite3");
        store->SetInt(chapters[1].book + "BOOKSAVE", chapters[1].number);
        store->SetInt(chapters[1].book + "BOOK_BUYED_SAVE", chapters[1].number);
        store->SetInt("Crystals_save_key", 12);
        store->SetString("Language_save_key", "ES");
        ASSERT_TRUE(store->Commit());
    }
    const fs::path recording = scratch / "autoplay.txt";
    // A bound on game time, in case the story loops: the replay ends where the run did either way.
    VelmoraRun played = RunVelmora({"--headless", "--data-dir", data.string(), "--autoplay", "--choose", "random",
                                    "--seed", "11", "--transcript", "--seconds", "600", "--record", recording.string()},
                                   scratch / "play");
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_FALSE(played.Lines("choice").empty()) << "the run makes choices";
    ASSERT_FALSE(played.Lines("finished").empty()) << "autoplay played the book to its end";
    // The first chapter entered, past the wardrobe looked at on the way from home.
    std::vector<std::string> entered;
    for (const auto& line : played.Lines("scene"))
        if (line.at(1) != "Home" && line.at(1) != "Customization") entered.push_back(line.at(1));
    ASSERT_FALSE(entered.empty());
    if (GetParam().savedProgress) {
        EXPECT_EQ(entered.front(), chapters[1].scene) << "the saves were played from";
    }
    EXPECT_EQ(CountPrefix(ReadFile(recording), "save "), GetParam().savedProgress ? 4u : 0u);

    ExpectSameReplay(recording, played, data);
}

INSTANTIATE_TEST_SUITE_P(Starts, AutoplayReplay,
                         ::testing::Values(Start{"FreshData", false}, Start{"SavedProgress", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A player in a window: clicks on the stage, a drag, Space, Enter and Escape, then the window is
// closed (the terminate signal, which the window takes as a close). The driver waits on the
// recording itself (it is written as the run goes) rather than on the clock.
TEST_F(RecordReplay, AWindowRunDrivenByPointerAndKeysReplaysHeadlessToTheSameTranscriptAndSaves) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    const fs::path data = scratch / "played";
    const fs::path recording = scratch / "window.txt";
    const fs::path driver = scratch / "driver.sh";
    fs::create_directories(scratch);
    WriteFile(driver, R"(rec=")" + recording.string() + R"SH("
frames() { n=$(grep -c '^f ' "$rec" 2>/dev/null); echo "${n:-0}"; }
"$@" &
game=$!
w=$(xdotool search --sync --onlyvisible --name Velmora | head -n 1)
i=0; while [ "$(frames)" -lt 120 ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done
for n in 1 2 3 4 5 6; do xdotool mousemove --window "$w" 360 300 click 1; sleep 0.4; done
xdotool key --window "$w" space; sleep 0.4
xdotool key --window "$w" Return; sleep 0.4
xdotool mousemove --window "$w" 300 250 mousedown 1 mousemove --window "$w" 330 270 mouseup 1; sleep 0.4
xdotool key --window "$w" Escape
i=0; while ! grep -q '^key back' "$rec" && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
kill -TERM $game
wait $game
)SH");
    VelmoraRun played = RunVelmora({"--data-dir", data.string(), "--chapter", chapters[0].scene, "--transcript",
                                    "--seconds", "120", "--record", recording.string()},
                                   scratch / "play",
                                   "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1400x24' sh " +
                                       driver.string());
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string text = ReadFile(recording);
    EXPECT_NE(text.find("\nmode window\n"), std::string::npos);
    EXPECT_GE(CountPrefix(text, "down 0 "), 7u);
    EXPECT_GE(CountPrefix(text, "up 0 "), 7u);
    EXPECT_GE(CountPrefix(text, "move 0 "), 1u);
    for (const char* key : {"key space", "key enter", "key back"}) EXPECT_EQ(CountPrefix(text, key), 1u) << key;
    EXPECT_EQ(CountPrefix(text, "end "), 1u) << "closing the window ends the recording";
    ASSERT_GE(played.Lines("phrase").size(), 2u) << "the clicks read the story on";

    ExpectSameReplay(recording, played, data);
}

// Killed in the middle, the run leaves a recording without its end, perhaps with half a line;
// it replays up to the kill, through the same story an uninterrupted run tells.
TEST_F(RecordReplay, ARecordingCutShortByAKillReplaysUpToTheCut) {
    const std::vector<std::string> flags = {"--headless", "--chapter", chapters[0].scene, "--autoplay", "--seed", "5",
                                            "--transcript"};
    std::vector<std::string> wholeFlags = flags;
    wholeFlags.insert(wholeFlags.end(), {"--data-dir", (scratch / "whole-data").string()});
    VelmoraRun whole = RunVelmora(wholeFlags, scratch / "whole");
    ASSERT_EQ(whole.status, 0) << whole.err;

    const fs::path recording = scratch / "killed.txt";
    std::string command = "sh -c '\"$0\" --content \"$1\" --comforts off --data-dir \"$2\" --record \"$3\"";
    for (const std::string& flag : flags) command += " " + flag;
    command += " >/dev/null 2>&1 & game=$!; i=0; "
               "while n=$(grep -c \"^f \" \"$3\" 2>/dev/null); [ \"${n:-0}\" -lt 400 ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
               "kill -KILL $game; wait $game; exit 0' '" +
               std::string(VELMORA_BINARY) + "' '" + std::string(VELMORA_CONTENT_DIR) + "' '" +
               (scratch / "killed-data").string() + "' '" + recording.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text = ReadFile(recording);
    ASSERT_EQ(CountPrefix(text, "end "), 0u) << "the run was killed before it ended";
    ASSERT_GE(CountPrefix(text, "f "), 400u);
    text += "f 0.0166";  // and a line the kill cut in half

    WriteFile(recording, text);
    VelmoraRun replay = RunVelmora({"--replay", recording.string(), "--transcript"}, scratch / "replay");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
    ASSERT_GE(replay.Lines("phrase").size(), 1u);
    EXPECT_LT(replay.out.size(), whole.out.size());
    EXPECT_EQ(whole.out.substr(0, replay.out.size()), replay.out);
}

// A file that is not a whole recording of this version on this content: refused with one line
// that says which line is wrong, exit status 2, and nothing played or saved.
struct Damage {
    const char* name;
    // Changes the lines of a good recording; returns the line (from 1) the error must name, or 0
    // when the error is about the whole file.
    std::function<int(std::vector<std::string>&)> damage;
    const char* says;
};

int LineOf(const std::vector<std::string>& lines, const std::string& prefix, int nth = 1) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0 && --nth == 0) return int(i) + 1;
    return -1;
}

int Replace(std::vector<std::string>& lines, const std::string& prefix, const std::string& with, int nth = 1) {
    const int at = LineOf(lines, prefix, nth);
    if (at > 0) lines[size_t(at - 1)] = with;
    return at;
}

int InsertBefore(std::vector<std::string>& lines, const std::string& prefix, const std::string& line, int nth = 1) {
    const int at = LineOf(lines, prefix, nth);
    if (at > 0) lines.insert(lines.begin() + (at - 1), line);
    return at;
}

const Damage kDamages[] = {
    {"Empty", [](auto& lines) { lines.clear(); return 1; }, "the file is empty"},
    {"NotARecording", [](auto& lines) { lines = {"hello"}; return 1; }, "not a recording of this version"},
    {"OtherVersion", [](auto& lines) { lines[0] = "velmora-recording 2"; return 1; }, "not a recording of this version"},
    {"OtherContentDigest",
     [](auto& lines) { Replace(lines, "content ", "content fnv1a64 0123456789abcdef"); return 0; },
     "recorded on other content (fnv1a64 0123456789abcdef;"},
    {"BrokenDigestLine", [](auto& lines) { return Replace(lines, "content ", "content md5 x"); },
     "expected \"content fnv1a64 DIGEST\""},
    {"NoSeed", [](auto& lines) { lines.erase(lines.begin() + (LineOf(lines, "seed ") - 1)); return LineOf(lines, "f "); },
     "a frame before the header is complete"},
    {"BadOptionValue", [](auto& lines) { return Replace(lines, "option comforts", "option comforts maybe"); },
     "--comforts: expected on or off"},
    {"UnknownOption", [](auto& lines) { return Replace(lines, "option comforts", "option data-dir /tmp"); },
     "with a flag that changes what is played"},
    {"BadAdFill", [](auto& lines) { return Replace(lines, "ad-fill ", "ad-fill sometimes"); },
     "ad fill 'sometimes' is not always, never"},
    {"BadSavedValue", [](auto& lines) { return InsertBefore(lines, "f ", "save int Crystals_save_key many"); },
     "expected a saved int, float or string"},
    {"BadEscape", [](auto& lines) { return InsertBefore(lines, "f ", "save string a\\q b"); },
     "expected \"save TYPE KEY VALUE\""},
    {"EventBeforeTheFirstFrame", [](auto& lines) { return InsertBefore(lines, "f ", "down 0 10 10"); },
     "an event before the first frame"},
    {"BadFrame", [](auto& lines) { return Replace(lines, "f ", "f fast 12", 3); }, "expected \"f STEP CLOCK\""},
    {"NegativeStep", [](auto& lines) { return Replace(lines, "f ", "f -0.5 12", 3); }, "expected \"f STEP CLOCK\""},
    {"PointerWithoutY", [](auto& lines) { return InsertBefore(lines, "f ", "down 0 12", 4); },
     "expected \"down POINTER X Y\""},
    {"UnknownKey", [](auto& lines) { return InsertBefore(lines, "f ", "key tab", 4); },
     "expected \"key back|space|enter|up|down|1..9\""},
    {"UnknownLine", [](auto& lines) { return InsertBefore(lines, "f ", "jump 3", 4); },
     "expected a frame, an event or the end"},
    {"EndCountsWrong", [](auto& lines) { return Replace(lines, "end ", "end 3"); }, "the end line counts 3 frames"},
    {"LineAfterTheEnd", [](auto& lines) { lines.push_back("f 0.1 5"); return int(lines.size()); },
     "nothing may follow the end line"},
    {"HeaderOnly",
     [](auto& lines) { lines.resize(size_t(LineOf(lines, "f ") - 1)); return int(lines.size()) + 1; },
     "the recording ends before its first frame"},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedRecording : public RecordReplay, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecording, IsRefusedWithOneLineNamingTheLine) {
    const fs::path good = scratch / "good.txt";
    VelmoraRun recorded = RunVelmora({"--headless", "--chapter", chapters[0].scene, "--frames", "12", "--record",
                                      good.string()},
                                     scratch / "record");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::vector<std::string> lines = SplitLines(ReadFile(good));
    const int line = GetParam().damage(lines);
    ASSERT_GE(line, 0) << "the damage found its place";
    const fs::path damaged = scratch / "damaged.txt";
    WriteFile(damaged, JoinLines(lines));

    const fs::path data = scratch / "data";
    VelmoraRun replay = RunVelmora({"--replay", damaged.string(), "--data-dir", data.string()}, scratch / "replay");
    EXPECT_EQ(replay.status, 2);
    std::string expected = "velmora: --replay " + damaged.string() + ": ";
    if (line > 0) expected += "line " + std::to_string(line) + ": ";
    EXPECT_EQ(replay.err.rfind(expected, 0), 0u) << replay.err;
    EXPECT_NE(replay.err.find(GetParam().says), std::string::npos) << replay.err;
    EXPECT_EQ(std::count(replay.err.begin(), replay.err.end(), '\n'), 1) << replay.err;
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite3")) << "nothing was played";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRecording, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The same recording on content that differs by one byte, and into a data folder that already
// holds a player's saves: both refused, and those saves stay as they were.
TEST_F(RecordReplay, OtherContentAndAFolderWithSavesAreRefused) {
    const fs::path recording = scratch / "run.txt";
    VelmoraRun recorded = RunVelmora({"--headless", "--chapter", chapters[0].scene, "--frames", "12", "--record",
                                      recording.string()},
                                     scratch / "record");
    ASSERT_EQ(recorded.status, 0) << recorded.err;

    const fs::path content = scratch / "content";
    fs::copy(VELMORA_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::path changed;
    for (const auto& entry : fs::recursive_directory_iterator(content))
        if (entry.is_regular_file() && entry.path().extension() == ".csv") changed = entry.path();
    ASSERT_FALSE(changed.empty());
    std::ofstream(changed, std::ios::binary | std::ios::app) << "\n";
    VelmoraRun other = RunVelmora({"--replay", recording.string()}, scratch / "other", "", content);
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(other.err.rfind("velmora: --replay " + recording.string() + ": recorded on other content", 0), 0u)
        << other.err;

    const fs::path data = scratch / "player";
    fs::create_directories(data);
    {
        auto store = PreferencesStore::Open(data / "prefs.sqlite3");
        store->SetInt("Crystals_save_key", 77);
        ASSERT_TRUE(store->Commit());
    }
    VelmoraRun intoSaves = RunVelmora({"--replay", recording.string(), "--data-dir", data.string()}, scratch / "saves");
    EXPECT_EQ(intoSaves.status, 2);
    EXPECT_NE(intoSaves.err.find("already holds saves"), std::string::npos) << intoSaves.err;
    EXPECT_EQ(std::count(intoSaves.err.begin(), intoSaves.err.end(), '\n'), 1) << intoSaves.err;
    EXPECT_EQ(SavedValues(data), (std::map<std::string, std::string>{{"Crystals_save_key", "int 77"}}));
}

}  // namespace
