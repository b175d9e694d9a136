/*
 * Drives the settings menu as a player would, through its sliders, toggles and buttons, and reads
 * the outcome back from the mixer, the language table, ReadingComforts and PlayerPrefs. The
 * fixture prepares a headless mixer and a small interface table; Start() then builds the menu
 * layer and runs the frame in which the menu loads and closes. Whatever should look like an
 * earlier run or another device, such as saved keys or the device language, has to be set before
 * the layer is built. The rule behind most checks is that a change acts at once but reaches
 * PlayerPrefs when the menu closes. The comfort tests add a second rule: a comfort key is written
 * once the player has chosen a value for it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "scenes/MenuClips.h"
#include "scenes/MenuLayer.h"
#include "platform/audio/AudioSource.h"
#include "stage/SoundPlayer.h"
#include "story/ReadingComforts.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/audio/AudioSystem.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectLayoutMath.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/MenuScreens.h"
#include "support/EngineFixture.h"
#include "platform/render/PixelImage.h"
#include "platform/core/Button.h"
#include "platform/ui/Image.h"
#include "ui/AdditionalLanguageBlock.h"
#include "ui/SettingsMenu.h"

using namespace Velmora2::UI;
using platform::AudioGroup;
using platform::LocalizationTable;
using platform::PlayerPrefs;

namespace {

// The menu layer as the game builds it, over a headless mixer and a small interface table.
class SettingsMenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The mixer has to exist before a test builds the menu layer, because the first frame
        // already applies the saved volumes to it.
        audio = std::make_unique<platform::AudioSystem>(platform::AudioMode::Headless);
        std::filesystem::create_directories(tempDir / "Localization");
        // The header row names the languages the tests can switch to, so "DE" or a device set to
        // "fr" has no column here. The single text row supplies the word in the volume labels:
        // "Volume 30%" in English, "Volumen 30%" in Spanish.
        std::ofstream(tempDir / "Localization/Menus.csv") << "Key,RU,EN,ES\nUI_025,Громкость,Volume,Volumen\n";
        // The lambda reads deviceLanguage when it is called, not now, so a test can still change
        // the member before Start().
        LocalizationTable::SetSystemLanguageProvider([this] { return deviceLanguage; });
    }
    void TearDown() override {
        // The provider captured this fixture by pointer and is held in static state, so it is
        // cleared before the fixture goes away; a later language query would otherwise read a dead
        // object.
        LocalizationTable::SetSystemLanguageProvider(nullptr);
        // Released before the base fixture is torn down, the reverse of the order in SetUp().
        audio.reset();
        EngineFixture::TearDown();
    }
    // Builds the layer and runs its first frame, in which the menu loads and closes.
    void Start() {
        menus = MenuLayer::Build(tempDir);
        Step();
    }
    platform::Node& Screen() const { return menus.settings->node(); }
    platform::Slider* Slider(const char* name) const {
        return Screen().FindChild(name)->GetComponent<platform::Slider>();
    }
    std::string Label(const char* name) const { return Screen().FindChild(name)->GetComponent<platform::Text>()->text(); }
    // Searches below the "Languages" node with the prefix the menu screens use for toggle names,
    // so the short code "ES" is enough to reach a toggle.
    platform::Toggle* Toggle(const char* code) const {
        return Screen()
            .FindChild("Languages")
            ->FindChild(std::string(MenuScreens::LanguageTogglePrefix) + code)
            ->GetComponent<platform::Toggle>();
    }
    // The level as the mixer holds it. In these tests it follows a straight line from the slider
    // value: -80 + 8 * value, so 0 gives -80, 5 gives -40 and 10 gives 0.
    float Decibels(AudioGroup group) const { return audio->mixer().decibels(group); }

    // A test that needs another device language assigns this before Start().
    std::string deviceLanguage = "en";
    std::unique_ptr<platform::AudioSystem> audio;
    MenuLayer menus;
};

// Adds a device language as parameter to the common fixture; nothing is saved beforehand, so each
// instance is a first start.
class SettingsFirstStart : public SettingsMenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsFirstStart, AppliesAndSavesTheDefaultsInTheDevicesLanguage) {
    deviceLanguage = GetParam();
    Start();
    // Two of the three parameters have a language of their own; "fr" is not in the table and is
    // expected to end up as "EN", just like "en".
    const std::string code = deviceLanguage == "ru" ? "RU" : "EN";
    EXPECT_FALSE(menus.Shown(menus.settings));
    // The fallback of -1 lies outside the slider's range, so a key that was never written cannot
    // pass for a saved value.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", -1), 10);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectsVolume", -1), 10);
    EXPECT_EQ(PlayerPrefs::GetString("Language_save_key"), code);
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), code);
    EXPECT_EQ(ConstantKeys::NameOf(SettingsMenu::CurrentLanguage()), code);
    // Full volume: the default of 10 comes out as -80 + 8 * 10 = 0 decibels.
    EXPECT_FLOAT_EQ(Decibels(AudioGroup::Music), 0);
    EXPECT_FLOAT_EQ(Decibels(AudioGroup::Effects), 0);
    EXPECT_TRUE(Toggle(code.c_str())->isOn());
    EXPECT_FALSE(Toggle("ES")->isOn());
}

// The name generator makes the device language the suffix of the test name, so a failure says at
// once which device it was.
INSTANTIATE_TEST_SUITE_P(Devices, SettingsFirstStart, ::testing::Values("en", "ru", "fr"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SettingsMenuTest, SlidersSetTheMixerAndTheirLabelAtOnceAndAreSavedOnClose) {
    Start();
    menus.settings->Open();
    struct Case {
        float value;
        float decibels;
        const char* label;
    };
    // The order matters at both ends. The first value differs from the default of 10, so it is a
    // real change, and the last one, 5, is what the music key must hold after Close().
    for (Case c : {Case{3, -56, "Volume 30%"}, Case{0, -80, "Volume 0%"}, Case{10, 0, "Volume 100%"},
                   Case{5, -40, "Volume 50%"}}) {
        SCOPED_TRACE(c.value);
        // No frame is run between setting the value and the checks, which is what proves that the
        // mixer and the label follow at once.
        Slider(MenuScreens::MusicSlider)->SetValue(c.value);
        EXPECT_FLOAT_EQ(Decibels(AudioGroup::Music), c.decibels);
        EXPECT_EQ(Label("MusicValue"), c.label);
    }
    // Changed after the music loop so that the two groups can be told apart: the music stays at 5
    // while the effects go to 3, and each must be saved under its own key.
    Slider(MenuScreens::EffectsSlider)->SetValue(3);
    EXPECT_FLOAT_EQ(Decibels(AudioGroup::Effects), -56);
    EXPECT_EQ(Label("EffectsValue"), "Volume 30%");
    // The 10 is the default written by the first frame, still there although the slider now stands
    // at 5.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", -1), 10) << "saved only when the menu closes";

    menus.settings->Close();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", -1), 5);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectsVolume", -1), 3);
}

// The menu layer with the shipped menu clips: each action plays its own clip once, and nothing
// else. The effect source is emptied before each action, so what plays after it is its sound.
TEST_F(SettingsMenuTest, EveryMenuActionPlaysItsClipOnce) {
    // The folders must be there first, because copy_file does not create the directory it copies
    // into.
    std::filesystem::create_directories(tempDir / "Audio");
    std::filesystem::create_directories(tempDir / "UI");
    // The language block's pictures, so that only a clip could be missing.
    for (const char* language : {"RU", "EN", "ES"})
        std::filesystem::copy_file(std::filesystem::path(VELMORA_CONTENT_DIR) / "UI" / ("language_" + std::string(language) + ".png"),
                                   tempDir / "UI" / ("language_" + std::string(language) + ".png"));
    for (std::string_view clip : MenuClips::All)
        std::filesystem::copy_file(std::filesystem::path(VELMORA_CONTENT_DIR) / "Audio" / (std::string(clip) + ".ogg"),
                                   tempDir / "Audio" / (std::string(clip) + ".ogg"));
    // The layer runs its first frame before the sound node exists, so nothing played while loading
    // can end up in the source examined below.
    Start();
    platform::Node* soundNode = MakeNode("Sound");
    auto* source = soundNode->AddComponent<platform::AudioSource>();
    soundNode->AddComponent<SoundPlayer>();

    using Open = OpenedShopTab;
    // The steps form one walk through the menus and cannot be reordered freely: the corner button
    // opens the settings from the carousel but leads back from the settings and the shop, so its
    // expected clip depends on the step before. The values 4 and 6 and the language ES all differ
    // from the defaults, so each of those steps is a real change.
    const struct {
        const char* name;
        std::function<void()> act;
        std::string_view clip;
    } steps[] = {
        {"home", [&] { menus.router->OpenHome(); }, MenuClips::Open},
        {"settings from the carousel's corner", [&] { menus.ClickCorner(); }, MenuClips::Open},
        {"music slider", [&] { Slider(MenuScreens::MusicSlider)->SetValue(4); }, MenuClips::Tick},
        {"effects slider", [&] { Slider(MenuScreens::EffectsSlider)->SetValue(6); }, MenuClips::Tick},
        {"language", [&] { Toggle("ES")->SetIsOn(true); }, MenuClips::Tick},
        {"back from the settings", [&] { menus.ClickCorner(); }, MenuClips::Back},
        {"shop", [&] { menus.router->OpenShopMenu(Open::Crystals, false); }, MenuClips::Open},
        {"back from the shop", [&] { menus.ClickCorner(); }, MenuClips::Back},
        {"shop over a chapter", [&] { menus.router->OpenShopMenu(Open::Tickets, true); }, MenuClips::Open},
        {"back to the chapter", [&] { menus.ClickCorner(); }, MenuClips::Back},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        source->Stop();
        step.act();
        const auto played = source->oneShots();
        // Fatal on purpose: the next lines index the first element and follow its clip pointer,
        // which would be undefined for an empty list or a null clip.
        ASSERT_EQ(played.size(), 1u);
        ASSERT_NE(played[0].clip, nullptr);
        EXPECT_EQ(played[0].clip->name(), step.clip);
    }
    // All warnings are joined into one string, so a failure prints their texts and not just a
    // count.
    std::string warnings;
    for (const platform::LogEntry& entry : log->entries())
        if (entry.level == platform::LogLevel::Warning) warnings += entry.text + "\n";
    EXPECT_EQ(warnings, "") << "no clip was missing";
}

// A finger may land on any part of the thumb, also the half that stands past the track's end at
// 100 %, or just above or below the thin track: the drag moves the value from there.
TEST_F(SettingsMenuTest, ASliderFollowsADragFromAnyPartOfItsThumbOrAroundItsTrack) {
    platform::Screen::SetSize(720, 1280);
    // Hands simulated pointer input to the event system, so that presses reach the slider as a
    // finger's would.
    platform::Input::SetPointerRouter(&platform::EventSystem::current());
    platform::InputSimulator input(*engine);
    Start();
    menus.settings->Open();
    // A frame is run with the menu open before any rectangle is measured.
    Step();
    platform::Slider* music = Slider(MenuScreens::MusicSlider);
    const platform::Rect track = platform::RectLayoutMath::ScreenRect(music->node());
    // The thumb's centre at 100 %: the right end of the track, halfway down its height. The start
    // points below are all taken relative to it.
    const platform::Vec2 thumb{track.x + track.w, track.y + track.h / 2};
    struct Case {
        const char* where;
        platform::Vec2 from;
    };
    // Fifteen units sideways stay on the thumb, one half of which lies outside the track. Twenty
    // units up or down leave the thin track itself and test the area around it that still takes
    // the press.
    for (const Case& c : {Case{"the thumb's outer half", {thumb.x + 15, thumb.y}},
                          Case{"the thumb's inner half", {thumb.x - 15, thumb.y}},
                          Case{"above the track at the thumb", {thumb.x, track.y - 20}},
                          Case{"below the track at the thumb", {thumb.x, track.y + track.h + 20}}}) {
        SCOPED_TRACE(c.where);
        // The round before left the slider at 5, so the thumb is put back under the start points.
        music->SetValue(10);
        input.Press(c.from);
        Step();
        // Half a track to the left is half the range, so 10 becomes 5 wherever the thumb was
        // caught. Were the value taken from the pointer's absolute position, a 300 wide track
        // grabbed 15 to the right would give (150 + 15) / 300 * 10 = 5.5 and fail the check.
        input.Move({c.from.x - track.w / 2, c.from.y});
        Step();
        input.Release();
        Step();
        EXPECT_FLOAT_EQ(music->value(), 5);
    }
}

TEST_F(SettingsMenuTest, SavedSettingsAreAppliedOnStartAndAnEarlyCloseKeepsThem) {
    PlayerPrefs::SetFloat("MusicVolume", 3);
    PlayerPrefs::SetFloat("EffectsVolume", 7);
    PlayerPrefs::SetString("Language_save_key", "ES");
    // Builds the layer directly instead of calling Start(), because the close has to come between
    // the build and the first frame.
    menus = MenuLayer::Build(tempDir);
    // The router closes every menu before the menu's first frame: nothing is lost.
    menus.router->CloseAllMenus();
    Step();
    // Had the early close saved the values of a menu that had not loaded yet, the 3 and the 7
    // would be gone here.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", -1), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectsVolume", -1), 7);
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), "ES");
    // From the saved 3 comes -80 + 8 * 3 = -56, and from the saved 7 comes -80 + 8 * 7 = -24.
    EXPECT_FLOAT_EQ(Decibels(AudioGroup::Music), -56);
    EXPECT_FLOAT_EQ(Decibels(AudioGroup::Effects), -24);
    EXPECT_EQ(Label("MusicValue"), "Volumen 30%");
    EXPECT_FLOAT_EQ(Slider(MenuScreens::MusicSlider)->value(), 3);
    EXPECT_TRUE(Toggle("ES")->isOn());
}

TEST_F(SettingsMenuTest, ALanguageChosenIsShownAtOnceAndKeptOnlyWhenTheMenuCloses) {
    Start();
    menus.settings->Open();
    Toggle("ES")->SetIsOn(true);
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), "ES");
    EXPECT_EQ(SettingsMenu::CurrentLanguage(), ConstantKeys::Languages::ES);
    EXPECT_EQ(Label("MusicValue"), "Volumen 100%");
    // The toggles exclude one another: choosing ES has to switch off EN, which the first start had
    // selected for the device.
    EXPECT_FALSE(Toggle("EN")->isOn());
    // The "EN" was written by the first frame, so the key is present but still holds the old
    // choice.
    EXPECT_EQ(PlayerPrefs::GetString("Language_save_key"), "EN") << "quitting now loses the choice";
    menus.ClickCorner();  // back from the settings closes them
    EXPECT_FALSE(menus.Shown(menus.settings));
    EXPECT_EQ(PlayerPrefs::GetString("Language_save_key"), "ES");
}

// The language block's picture follows the language however it was changed: by one of its own
// buttons, or by the menu's toggles while the block is up.
TEST_F(SettingsMenuTest, TheLanguageBlockChangesTheLanguageAndItsPictureFollowsEveryChange) {
    const char* codes[] = {"RU", "EN", "ES"};
    for (int i = 0; i < 3; ++i) {
        // Four pixels of three bytes each, filled with 40, 120 or 200, so the three files differ
        // in content and the values stay within a byte.
        platform::PixelImage picture{2, 2, std::vector<uint8_t>(12, static_cast<uint8_t>(40 + 80 * i))};
        std::filesystem::create_directories(tempDir / "UI");
        ASSERT_TRUE(picture.SavePNG(tempDir / "UI" / (std::string("language_") + codes[i] + ".png")));
    }
    Start();
    menus.settings->Open();
    Step();
    platform::Node* block = Screen().FindChild("LanguageBlock");
    ASSERT_NE(block, nullptr);
    // Looks the sprite up again on each call, so it gives the picture shown at that moment and not
    // the one from the start.
    auto picture = [&] { return block->Find("Current")->GetComponent<platform::Image>()->sprite(); };
    auto buttonOf = [&](const char* code) {
        return block->FindChild(std::string("Language_") + code)->GetComponent<LanguageButton>();
    };
    EXPECT_EQ(picture(), buttonOf("EN")->LanguageSprite()) << "the device's language at first";
    // Each case moves away from the language before it, EN to ES to RU to EN to ES, so no step can
    // pass by doing nothing. The last one is ES, which the Spanish label after the loop relies on.
    const struct { bool byToggle; const char* code; ConstantKeys::Languages language; } cases[] = {
        {false, "ES", ConstantKeys::Languages::ES},
        {false, "RU", ConstantKeys::Languages::RU},
        {true, "EN", ConstantKeys::Languages::EN},
        {true, "ES", ConstantKeys::Languages::ES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.byToggle ? " by toggle" : " by button"));
        if (c.byToggle)
            Toggle(c.code)->SetIsOn(true);
        else
            ASSERT_TRUE(block->FindChild(std::string("Language_") + c.code)->GetComponent<platform::Button>()->Click());
        EXPECT_EQ(LocalizationTable::CurrentLanguage(), c.code);
        EXPECT_EQ(SettingsMenu::CurrentLanguage(), c.language);
        // Checked first, because two missing sprites would compare equal in the next line and hide
        // that no picture was loaded.
        ASSERT_NE(buttonOf(c.code)->LanguageSprite(), nullptr);
        EXPECT_EQ(picture(), buttonOf(c.code)->LanguageSprite());
    }
    EXPECT_EQ(Label("MusicValue"), "Volumen 100%");
}

TEST_F(SettingsMenuTest, ALanguageForOneRunLeavesTheSavedOneUnlessThePlayerChoosesAnother) {
    PlayerPrefs::SetString("Language_save_key", "ES");
    // Set before Start(), so that the override is already in place when the menu loads the saved
    // "ES".
    SettingsMenu::SetLanguageForThisRun("RU");
    Start();
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), "RU");
    EXPECT_TRUE(Toggle("RU")->isOn());
    // Opening and closing without touching a toggle must not count as a choice, although closing
    // does save the settings.
    menus.settings->Open();
    menus.settings->Close();
    EXPECT_EQ(PlayerPrefs::GetString("Language_save_key"), "ES");

    menus.settings->Open();
    // An actual choice ends the override's protection of the saved key: after this close the key
    // holds "EN" and no longer "ES".
    Toggle("EN")->SetIsOn(true);
    menus.settings->Close();
    EXPECT_EQ(PlayerPrefs::GetString("Language_save_key"), "EN");
}

TEST_F(SettingsMenuTest, ASavedLanguageTheGameDoesNotHaveFallsBackToTheDevicesOne) {
    PlayerPrefs::SetString("Language_save_key", "DE");
    Start();
    EXPECT_EQ(LocalizationTable::CurrentLanguage(), "EN");
    // The fallback is also written back, so the unknown code does not remain in the preferences.
    EXPECT_EQ(PlayerPrefs::GetString("Language_save_key"), "EN");
}

// The reader's comforts on the settings' reading page: each row changes this run at once and is
// saved with the other settings, each under its own key, once the player chose it.
class ComfortRows : public SettingsMenuTest {
protected:
    platform::Node& Page() const { return *Screen().FindChild(MenuScreens::ComfortPage); }
    platform::Toggle* Row(const char* name) const { return Page().FindChild(name)->GetComponent<platform::Toggle>(); }
    // The index is the stored number of the choice, not its place on the screen: for the text
    // speed 0 is instant, 2 normal and 3 fast.
    platform::Toggle* Choice(const char* row, int index) const {
        return Page().FindChild(row)->FindChild("Choice_" + std::to_string(index))->GetComponent<platform::Toggle>();
    }
    static bool Saved(const char* key) { return PlayerPrefs::HasKey(key); }
};

// The text-speed segments stand from slow to fast, instant last, whatever their stored values.
TEST_F(ComfortRows, TextSpeedsReadFromSlowToFast) {
    Start();
    menus.settings->Open();
    // The page is switched on directly and given a frame, so the segments are measured on an
    // active page.
    Page().SetActive(true);
    Step();
    using S = ReadingComforts::TextSpeed;
    // Starts left of the screen so that the first segment passes; from then on each x must be
    // strictly greater than the one before, which also rejects two segments at the same place.
    float left = -1;
    for (S speed : {S::Slow, S::Normal, S::Fast, S::Instant}) {
        SCOPED_TRACE(static_cast<int>(speed));
        const platform::Rect r = platform::RectLayoutMath::ScreenRect(Choice("TextSpeed", static_cast<int>(speed))->node());
        EXPECT_GT(r.x, left);
        left = r.x;
    }
}

TEST_F(ComfortRows, ARowChangesTheRunAtOnceAndOnlyTheChosenKeysAreSavedOnClose) {
    // Current() returns a reference to the run's own values, so this assignment sets a known state
    // before the menu loads.
    ReadingComforts::Current() = ReadingComforts::PlayerDefaults();
    Start();
    menus.settings->Open();
    EXPECT_FALSE(Page().activeSelf()) << "the menu opens on its first page";
    Screen().FindChild(MenuScreens::ReadingButton)->GetComponent<platform::Button>()->Click();
    EXPECT_TRUE(Page().activeSelf());
    EXPECT_TRUE(Row("TapCue")->isOn());
    EXPECT_TRUE(Choice("TextSpeed", 2)->isOn()) << "Normal";

    // Three rows are changed and the others left alone, so that the checks after Close() can tell
    // chosen keys from untouched ones.
    Choice("TextSize", 2)->SetIsOn(true);
    Row("TapCue")->SetIsOn(false);
    Choice("TextSpeed", 0)->SetIsOn(true);
    EXPECT_EQ(ReadingComforts::Current().textSize, ReadingComforts::TextSize::Large);
    EXPECT_FALSE(ReadingComforts::Current().tapCue);
    EXPECT_EQ(ReadingComforts::Current().textSpeed, ReadingComforts::TextSpeed::Instant);
    // The segments of a row exclude one another: choosing instant switches off normal.
    EXPECT_FALSE(Choice("TextSpeed", 2)->isOn());
    EXPECT_FALSE(Saved("Comfort_text_size")) << "saved only when the menu closes";

    menus.settings->Close();
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_text_size", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_tap_cue", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_text_speed", -1), 0);
    // These rows were shown but not touched. Their keys stay absent, so the player keeps following
    // the defaults for them.
    for (const char* never : {"Comfort_resume_at_line", "Comfort_history", "Comfort_auto_and_skip"})
        EXPECT_FALSE(Saved(never)) << never;
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume", -1), 10) << "the other settings as before";
    menus.settings->Open();
    EXPECT_FALSE(Page().activeSelf()) << "reopened on its first page";
}

TEST_F(ComfortRows, SavedChoicesReplaceTheRunsValuesBeforeAnyChapterAndOthersKeepThem) {
    // As a later start finds them: two choices, a value that is no choice, a key of text.
    PlayerPrefs::SetInt("Comfort_text_speed", 3);
    PlayerPrefs::SetInt("Comfort_history", 0);
    PlayerPrefs::SetInt("Comfort_text_size", 7);
    PlayerPrefs::SetString("Comfort_tap_cue", "yes");
    ReadingComforts::Current() = ReadingComforts::PlayerDefaults();
    // Stops before the first frame, unlike Start(), to show that the comforts are in force as soon
    // as the layer is built.
    menus = MenuLayer::Build(tempDir);
    // Already loaded when the menu is built, before the first frame of a chapter beside it.
    ReadingComforts expected = ReadingComforts::PlayerDefaults();
    // Two of the four saved keys are usable. The size 7 matches no choice and "yes" is text where
    // a number belongs, so both comforts keep their defaults.
    expected.textSpeed = ReadingComforts::TextSpeed::Fast;
    expected.history = false;
    EXPECT_TRUE(ReadingComforts::Current() == expected);
    Step();
    EXPECT_TRUE(menus.settings->Comforts() == expected);
    EXPECT_TRUE(Choice("TextSpeed", 3)->isOn());
    EXPECT_FALSE(Row("History")->isOn());
    EXPECT_TRUE(Row("ResumeAtLine")->isOn());
    // The segment of the default size, since the saved 7 was rejected.
    EXPECT_TRUE(Choice("TextSize", 1)->isOn());
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_text_speed", -1), 3) << "a saved choice is saved again";
    // The first frame closes the menu and so saves, but a rejected value does not count as chosen
    // and is not overwritten with the default.
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_text_size", -1), 7) << "a value that is no choice is left alone";
    EXPECT_FALSE(Saved("Comfort_resume_at_line"));
}

TEST_F(ComfortRows, ARunPlayedAsDesignedShowsAndSavesThePlayersChoicesWithoutTakingThem) {
    PlayerPrefs::SetInt("Comfort_text_speed", 1);
    // Switched on before Start(), so that loading finds it and leaves the run's values as
    // designed.
    ReadingComforts::OffForThisRun() = true;
    Start();
    EXPECT_TRUE(ReadingComforts::Current() == ReadingComforts::AsDesigned());
    EXPECT_TRUE(Choice("TextSpeed", 1)->isOn()) << "the saved choice";
    EXPECT_TRUE(Row("TapCue")->isOn()) << "what the player has without a choice";
    menus.settings->Open();
    // Choices made during such a run are still the player's: the key checks below expect them
    // saved, while Current() stays as designed.
    Choice("TextSize", 0)->SetIsOn(true);
    Row("History")->SetIsOn(false);
    menus.settings->Close();
    EXPECT_TRUE(ReadingComforts::Current() == ReadingComforts::AsDesigned());
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_text_speed", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_text_size", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Comfort_history", -1), 0);
    EXPECT_FALSE(Saved("Comfort_tap_cue"));
}

TEST(SettingsMenuLanguage, IsRussianBeforeAnySettingsWereLoaded) {
    // A plain TEST has no fixture, so the run context is created here; no menu is built and no
    // preference is read before the language is asked for.
    platform::RuntimeContext run;
    EXPECT_EQ(Velmora2::UI::SettingsMenu::CurrentLanguage(), ConstantKeys::Languages::RU);
}

}  // namespace
