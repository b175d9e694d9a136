#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"
#include "platform/store/PreferencesStore.h"

namespace fs = std::filesystem;
using platform::PixelImage;

namespace {

// Colours of the built screens (the interface palette, drawn over the night backdrop).
bool IsGold(PixelImage::RGB p) { return p.r > 220 && p.g > 180 && p.b < 150; }
// The rose of the menus' controls (UiKit::Accent, 168, 69, 112), within a little shading.
bool IsAccent(PixelImage::RGB p) { return p.r > 140 && p.r < 200 && p.g < 100 && p.b > 90 && p.b < 140; }

// Whether any pixel of the rectangle [x0, x1) x [y0, y1) is so.
bool AnyIn(const PixelImage& picture, int x0, int y0, int x1, int y1, bool (*is)(PixelImage::RGB)) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (is(picture.At(x, y))) return true;
    return false;
}

class ScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        scratch = fs::temp_directory_path() / ("velmora-screens-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    VelmoraRun Run(std::vector<std::string> args, const fs::path& data, const std::string& tag) {
        args.insert(args.begin(), {"--headless", "--data-dir", data.string(), "--frames", "240"});
        return RunVelmora(args, scratch / tag);
    }

    fs::path scratch;
};

// The settings a player left: the program applies them on every later start, a language given
// for one run does not replace the saved one, and each start saves back what it loaded.
TEST_F(ScreensRun, BothVolumesAndTheLanguageSurviveRestartsOfTheProgram) {
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    {
        auto store = platform::PreferencesStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store);
        store->SetFloat("MusicVolume", 3);
        store->SetFloat("EffectsVolume", 7);
        store->SetString("Language_save_key", "ES");
        store->Commit();
    }
    const fs::path russian = scratch / "russian.png";
    VelmoraRun once = Run({"--lang", "RU", "--at", "settings", "--screenshot", russian.string()}, data, "once");
    ASSERT_EQ(once.status, 0) << once.err;
    const fs::path shot = scratch / "settings.png";
    VelmoraRun later = Run({"--at", "settings", "--screenshot", shot.string()}, data, "later");
    ASSERT_EQ(later.status, 0) << later.err;

    auto store = platform::PreferencesStore::Open(data / "prefs.sqlite3");
    EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume", -1), 3);
    EXPECT_FLOAT_EQ(store->GetFloat("EffectsVolume", -1), 7);
    EXPECT_EQ(store->GetString("Language_save_key", ""), "ES");

    // Music at 3 of 10 and effects at 7: the gold fill of each track ends there (the tracks
    // span x 72..648 at 720 wide). The language toggle lit is Spanish, and Russian in the run
    // that asked for it.
    const PixelImage picture = PixelImage::LoadFile(shot);
    ASSERT_EQ(picture.width, 720);
    EXPECT_TRUE(IsGold(picture.At(150, 320)));
    EXPECT_FALSE(IsGold(picture.At(300, 320)));
    EXPECT_TRUE(IsGold(picture.At(420, 499)));
    EXPECT_FALSE(IsGold(picture.At(520, 499)));
    EXPECT_TRUE(IsAccent(picture.At(500, 675)));
    EXPECT_FALSE(IsAccent(picture.At(80, 675)));
    const PixelImage once_picture = PixelImage::LoadFile(russian);
    EXPECT_TRUE(IsAccent(once_picture.At(80, 675)));
    EXPECT_FALSE(IsAccent(once_picture.At(500, 675)));
}

TEST_F(ScreensRun, TheDeveloperMenusButtonShowsWithDebug) {
    const fs::path shot = scratch / "home.png";
    VelmoraRun run = Run({"--debug", "--at", "home", "--screenshot", shot.string()}, scratch / "data", "run");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(AnyIn(PixelImage::LoadFile(shot), 290, 28, 430, 76, IsAccent));
}

bool IsParchment(PixelImage::RGB p) { return p.r > 230 && p.g > 220 && p.b > 200; }

// The balances sit in the top-left corner of home in every language: the rose crystal and the
// number of crystals beside it, then the tickets; below them the time to the next ticket while
// one is short (the Russian run starts with one ticket).
TEST_F(ScreensRun, HomeShowsTheBalancesInItsCorner) {
    const fs::path out = fs::current_path() / "screens";
    fs::create_directories(out);
    for (const char* language : {"EN", "RU", "ES"}) {
        SCOPED_TRACE(language);
        const bool oneShort = std::string(language) == "RU";
        const fs::path data = scratch / language;
        fs::create_directories(data);
        if (oneShort) {
            auto store = platform::PreferencesStore::Open(data / "prefs.sqlite3");
            ASSERT_TRUE(store);
            store->SetInt("Tickets_save_key", 1);
        }
        const fs::path shot = out / (std::string("home-balances-") + language + ".png");
        fs::remove(shot);
        VelmoraRun run = Run({"--lang", language, "--at", "home", "--screenshot", shot.string()}, data, "run");
        ASSERT_EQ(run.status, 0) << run.err;
        const PixelImage picture = PixelImage::LoadFile(shot);
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(AnyIn(picture, 34, 30, 62, 52, IsAccent)) << "the crystal";
        EXPECT_TRUE(AnyIn(picture, 72, 26, 130, 56, IsParchment)) << "the crystal balance";
        EXPECT_TRUE(AnyIn(picture, 170, 28, 194, 54, IsGold)) << "the ticket";
        EXPECT_TRUE(AnyIn(picture, 200, 26, 270, 56, IsParchment)) << "the ticket balance";
        EXPECT_FALSE(AnyIn(picture, 72, 26, 130, 56, IsAccent)) << "the number stands clear of the crystal";
        EXPECT_EQ(AnyIn(picture, 160, 68, 280, 90, IsGold), oneShort) << "the countdown";
    }
}

// A look at one screen with no --frames or --seconds ends by itself, with the screen drawn; the
// book opened from the carousel shows its panel in place of the carousel and its title.
TEST_F(ScreensRun, ALookAtAScreenEndsByItselfOnceItHasSettled) {
    enum Title { Shown, Gone, Either };
    const struct { const char* screen; Title carouselTitle; } cases[] = {
        {"home", Shown}, {"book", Gone}, {"settings", Either}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const fs::path shot = scratch / (std::string(c.screen) + ".png");
        // The timeout only keeps a run that never ends from holding the suite.
        VelmoraRun run = RunVelmora({"--headless", "--data-dir", (scratch / c.screen).string(), "--lang", "EN", "--at",
                                     c.screen, "--screenshot", shot.string()},
                                    scratch / (std::string("run-") + c.screen), "timeout 120");
        ASSERT_EQ(run.status, 0) << run.err;
        const PixelImage picture = PixelImage::LoadFile(shot);
        ASSERT_FALSE(picture.empty());
        if (c.carouselTitle != Either) {
            EXPECT_EQ(AnyIn(picture, 100, 100, 620, 180, IsGold), c.carouselTitle == Shown);
        }
    }
}

struct ScreenCase {
    const char* screen;
    int x0, y0, x1, y1;  // a rectangle where that screen paints something so
    bool (*expected)(PixelImage::RGB);
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.screen; }

class ScreenPictures : public ScreensRun, public ::testing::WithParamInterface<ScreenCase> {};

// One picture per screen and language, headless at the phone's shape and at a wide and a tall
// one, and in a window under a virtual display; they stay in the build folder ("screens/") to
// be looked at.
TEST_P(ScreenPictures, EachScreenOpensInEveryLanguageAndShape) {
    const ScreenCase& c = GetParam();
    const fs::path out = fs::current_path() / "screens";
    fs::create_directories(out);
    for (const char* language : {"EN", "RU", "ES"})
        for (const char* size : {"720x1280", "900x1200", "640x1386"}) {
            SCOPED_TRACE(std::string(language) + " " + size);
            const fs::path shot = out / (std::string(c.screen) + "-" + language + "-" + size + ".png");
            fs::remove(shot);
            VelmoraRun run = Run({"--lang", language, "--size", size, "--at", c.screen, "--screenshot", shot.string()},
                                 scratch / (std::string(language) + size), "run");
            ASSERT_EQ(run.status, 0) << run.err;
            const PixelImage picture = PixelImage::LoadFile(shot);
            ASSERT_FALSE(picture.empty());
            if (std::string(size) != "720x1280") continue;
            EXPECT_TRUE(AnyIn(picture, c.x0, c.y0, c.x1, c.y1, c.expected));
            // The developer menu's open button, top centre, is not there unless asked for.
#ifdef NDEBUG
            if (std::string(c.screen) != "debug") {
                EXPECT_FALSE(AnyIn(picture, 290, 28, 430, 76, IsAccent));
            }
#endif
        }
}

TEST_P(ScreenPictures, EachScreenOpensInAWindowInEveryLanguage) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const ScreenCase& c = GetParam();
    const fs::path out = fs::current_path() / "screens";
    fs::create_directories(out);
    for (const char* language : {"EN", "RU", "ES"}) {
        SCOPED_TRACE(language);
        const fs::path shot = out / (std::string(c.screen) + "-" + language + "-window.png");
        fs::remove(shot);
        // The window runs in real time; its audio stays off.
        VelmoraRun run = RunVelmora({"--data-dir", (scratch / language).string(), "--lang", language, "--at",
                                     c.screen, "--seconds", "5", "--screenshot", shot.string()},
                                    scratch / "run",
                                    "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1400x24'");
        ASSERT_EQ(run.status, 0) << run.err;
        const PixelImage picture = PixelImage::LoadFile(shot);
        ASSERT_EQ(picture.width, 720);
        EXPECT_TRUE(AnyIn(picture, c.x0, c.y0, c.x1, c.y1, c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPictures,
                         ::testing::Values(
                             // The gold title of the home carousel.
                             ScreenCase{"home", 100, 100, 620, 180, IsGold},
                             // The book panel's Read button, opened from the carousel.
                             ScreenCase{"book", 160, 730, 200, 760, IsAccent},
                             // The shop's crystals tab, open in its rose look.
                             ScreenCase{"shop", 60, 215, 90, 235, IsAccent},
                             // The music track, full.
                             ScreenCase{"settings", 590, 315, 600, 325, IsGold},
                             // The finish-chapter button of the developer panel.
                             ScreenCase{"debug", 135, 415, 145, 425, IsAccent},
                             // The in-game menu unfolded over the first chapter: its wardrobe button.
                             ScreenCase{"ingame-menu", 605, 365, 615, 375, IsAccent},
                             // The wardrobe's close button.
                             ScreenCase{"wardrobe", 160, 1150, 170, 1160, IsAccent}),
                         [](const auto& info) {
                             std::string name = info.param.screen;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
