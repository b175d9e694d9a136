// The reading comforts as the velmora program shows them: the settings' reading page in every
// language and after a restart, and the chapter's typed phrase and tap cue, checked by pixels of
// the screenshots (kept in the build folder under "screens/" for a person to look at).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;
using platform::PixelImage;

namespace {

// The rose of a control that is on (UiKit::Accent, 168, 69, 112), within a little shading.
bool IsAccent(PixelImage::RGB p) { return p.r > 140 && p.r < 200 && p.g < 100 && p.b > 90 && p.b < 140; }
// The narrator's letters and the cue on its box (#FFF8EE).
bool IsLight(PixelImage::RGB p) { return p.r > 200 && p.g > 200 && p.b > 190; }

int CountIn(const PixelImage& picture, int x0, int y0, int x1, int y1, bool (*is)(PixelImage::RGB)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += is(picture.At(x, y)) ? 1 : 0;
    return n;
}

// Where the reading page's controls lie at 720x1280: a point on each check box's mark and on
// the left edge of each choice, clear of the labels.
struct Spot {
    const char* what;
    int x, y;
};
constexpr Spot kSwitches[] = {{"resume", 607, 250}, {"history", 607, 352}, {"auto and skip", 607, 455},
                              {"tap cue", 607, 557}};
constexpr Spot kSpeeds[] = {{"slow", 45, 752}, {"normal", 211, 752}, {"fast", 376, 752}, {"instant", 542, 752}};
constexpr Spot kSizes[] = {{"small", 45, 944}, {"medium", 266, 944}, {"large", 486, 944}};

class ReadingComfortsRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scratch = fs::temp_directory_path() / ("velmora-comforts-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        shots = fs::current_path() / "screens";
        fs::create_directories(shots);
    }
    void TearDown() override { fs::remove_all(scratch); }

    PixelImage Shot(std::vector<std::string> args, const fs::path& data, const std::string& name) {
        const fs::path file = shots / (name + ".png");
        fs::remove(file);
        args.insert(args.begin(), {"--headless", "--data-dir", data.string(), "--screenshot", file.string()});
        VelmoraRun run = RunVelmora(args, scratch / name);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "a player's console stays quiet";
        return PixelImage::LoadFile(file);
    }
    static bool On(const PixelImage& picture, const Spot& spot) {
        return CountIn(picture, spot.x - 3, spot.y - 3, spot.x + 3, spot.y + 3, IsAccent) > 0;
    }

    fs::path scratch;
    fs::path shots;
};

TEST_F(ReadingComfortsRun, TheReadingPageShowsThePlayersChoicesInEveryLanguageAndAfterARestart) {
    for (const char* language : {"RU", "EN", "ES"}) {
        SCOPED_TRACE(language);
        const fs::path data = scratch / language;
        const PixelImage first = Shot({"--comforts", "on", "--lang", language, "--at", "reading", "--frames", "120"},
                                      data, std::string("reading-") + language);
        ASSERT_EQ(first.width, 720);
        // A first start: the player's defaults.
        for (const Spot& s : kSwitches) EXPECT_TRUE(On(first, s)) << s.what;
        for (const Spot& s : kSpeeds) EXPECT_EQ(On(first, s), std::string(s.what) == "normal") << s.what;
        for (const Spot& s : kSizes) EXPECT_EQ(On(first, s), std::string(s.what) == "medium") << s.what;

        // Choices as a closed menu saved them; a restart shows them again and keeps them.
        {
            auto store = platform::PreferencesStore::Open(data / "prefs.sqlite3");
            ASSERT_TRUE(store);
            store->SetInt("Comfort_text_size", 2);
            store->SetInt("Comfort_text_speed", 3);
            store->SetInt("Comfort_tap_cue", 0);
            ASSERT_TRUE(store->Commit());
        }
        // A run played as designed still shows the player's choices.
        for (const char* comforts : {"on", "off"}) {
            SCOPED_TRACE(comforts);
            const PixelImage later = Shot({"--comforts", comforts, "--lang", language, "--at", "reading", "--frames", "120"},
                                          data, std::string("reading-later-") + comforts + "-" + language);
            for (const Spot& s : kSwitches) EXPECT_EQ(On(later, s), std::string(s.what) != "tap cue") << s.what;
            for (const Spot& s : kSpeeds) EXPECT_EQ(On(later, s), std::string(s.what) == "fast") << s.what;
            for (const Spot& s : kSizes) EXPECT_EQ(On(later, s), std::string(s.what) == "large") << s.what;
        }
        auto store = platform::PreferencesStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("Comfort_text_size", -1), 2);
        EXPECT_EQ(store->GetInt("Comfort_text_speed", -1), 3);
        EXPECT_EQ(store->GetInt("Comfort_tap_cue", -1), 0);
        EXPECT_FALSE(store->HasKey("Comfort_history")) << "never chosen, never written";
    }
}

// The first phrase of the first chapter, a narrator's box across the bottom: while it is typed
// fewer of its letters are on screen than as designed; once it is whole the cue shows in the
// box's lower-right corner, and as designed there is none.
TEST_F(ReadingComfortsRun, ThePhraseIsTypedAndTheCueShowsOnceItIsWhole) {
    const std::vector<std::string> chapter{"--lang", "EN", "--chapter", "Book_1_Chapter_1"};
    auto shot = [&](const char* comforts, const char* seconds, const std::string& name) {
        std::vector<std::string> args = chapter;
        args.insert(args.end(), {"--comforts", comforts, "--seconds", seconds});
        return Shot(args, scratch / name, name);
    };
    const PixelImage typing = shot("on", "1.7", "chapter-typing");
    const PixelImage designed = shot("off", "1.7", "chapter-as-designed");
    const PixelImage waiting = shot("on", "8", "chapter-waiting");
    const PixelImage designedLater = shot("off", "8", "chapter-as-designed-later");
    ASSERT_EQ(typing.width, 720);
    // The phrase's letters (the box spans 36..684 x 955..1190 with its rim).
    const auto letters = [](const PixelImage& p) { return CountIn(p, 60, 990, 660, 1140, IsLight); };
    EXPECT_GT(letters(designed), 500);
    EXPECT_LT(letters(typing), letters(designed) * 9 / 10);
    EXPECT_GT(letters(typing), 0);
    EXPECT_EQ(letters(waiting), letters(designedLater)) << "the whole phrase, where the designed game shows it";
    // The cue, in the corner under the last line.
    const auto cue = [](const PixelImage& p) { return CountIn(p, 612, 1145, 656, 1180, IsLight); };
    EXPECT_GT(cue(waiting), 30);
    EXPECT_EQ(cue(designedLater), 0);
    EXPECT_EQ(cue(typing), 0) << "no cue while letters appear";
}

// Autoplay reads a whole chapter with the comforts on (each typed phrase takes a tap to complete
// and one to read on) and tells the same story, phrase for phrase, as the game as designed.
TEST_F(ReadingComfortsRun, AutoplayPlaysAWholeChapterWithTheComfortsOn) {
    std::vector<std::vector<std::string>> told[2];
    int i = 0;
    for (const char* comforts : {"on", "off"}) {
        SCOPED_TRACE(comforts);
        VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / comforts).string(), "--lang", "ES",
                                     "--chapter", "Book_1_Chapter_1", "--autoplay", "--transcript", "--comforts",
                                     comforts},
                                    scratch / (std::string("run-") + comforts));
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.Lines("finished").empty()) << run.out;
        told[i++] = run.Lines("phrase");
    }
    EXPECT_GT(told[0].size(), 20u);
    EXPECT_EQ(told[0], told[1]);
}

}  // namespace
