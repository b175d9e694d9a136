/*
 * Tests sound effects, track list validation and the home screen's music on WAV files written for
 * the purpose, and finally the lengths of the shipped clips. The fixtures wire a player and its
 * sources on one node, and the tests then step time and read the sources' clip, position and
 * one-shot count. The home screen tests work through activation: opening the menu node starts the
 * music, and what plays is read from the separate music player.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/Random.h"
#include "content/AudioData.h"
#include "stage/MainMenuMusicPlayer.h"
#include "stage/MusicPlayer.h"
#include "stage/SoundPlayer.h"

using namespace platform;

namespace {

class SoundPlayerTest : public AudioFixture {
public:
    void SetUp() override {
        AudioFixture::SetUp();
        WriteWav(content / "Audio" / "knock.wav", 8000, 1, 8000);  // 1 s
        Node* node = MakeNode("Sound");
        source = node->AddComponent<AudioSource>();
        // The player is added after the source because it looks for a source on its own node when
        // it is created.
        player = node->AddComponent<SoundPlayer>();
    }
    AudioSource* source = nullptr;
    SoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, NamedEffectPlaysFromTheStartAndCutsOffTheOneBefore) {
    ASSERT_EQ(player->source(), source) << "the source on the same node is found on creation";
    player->Play("knock");
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "knock");
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.5);
    ASSERT_GT(source->time(), 0.4f);

    player->Play("knock");
    // No step runs between the second Play and this check, so a restarted clip stands at exactly
    // zero. A call that let the old playback continue would still show about 0.5 s.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundPlayerTest, EmptyNamePlaysNothingAndLogsNothing) {
    // Entries logged during set-up would make the emptiness check below fail, so they are dropped
    // first.
    log->Clear();
    player->Play("");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(SoundPlayerTest, MissingEffectIsReportedAndTheSourceIsLeftAlone) {
    player->Play("knock");
    // The failed lookup must not stop or replace the clip already playing, so "knock" is expected
    // to survive the error.
    player->Play("no_such_sound");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Clip no_such_sound is not exist"));
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "knock");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundPlayerTest, HeldClipPlaysOnceOverTheNamedEffect) {
    player->Play("knock");
    player->Play(AudioClip::CreateSilent("click", 0.2f));
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_EQ(source->clip()->name(), "knock");
    // 0.3 s is past the end of the 0.2 s click but well inside the 1 s knock, so the one-shot
    // count drops to zero while the main clip plays on.
    StepSeconds(0.3);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundPlayerTest, PlayerWithoutASourceUsesOneOfItsOwn) {
    SoundPlayer* lone = MakeNode("Lone")->AddComponent<SoundPlayer>();
    lone->Play("knock");
    EXPECT_TRUE(log->ContainsSubstring("has no AudioSource"));
    ASSERT_NE(lone->source(), nullptr);
    EXPECT_EQ(lone->source()->group(), AudioGroup::Effects);
    EXPECT_TRUE(lone->source()->isPlaying());
}

TEST(AudioDataTest, ValidationTakesTheDroppedClipOnce) {
    AudioData data;
    data.SetClips({"night_theme"});
    data.SetNewClip("morning_theme");
    data.OnValidate();
    // "night_theme" is already in the list, so this drop must not add a second entry. The first
    // drop, "morning_theme", was new and was appended, which gives two clips in that order.
    data.SetNewClip("night_theme");
    data.OnValidate();
    // The drop field was emptied by the call before, and validating again must not append the
    // empty name.
    data.OnValidate();  // nothing dropped in
    EXPECT_EQ(data.Clips(), (std::vector<std::string>{"night_theme", "morning_theme"}));
    EXPECT_EQ(data.newClip(), "");
}

// The home screen's music: a random track of its list on the music player the locator finds.
class MainMenuMusicPlayerTest : public AudioFixture {
public:
    void SetUp() override {
        AudioFixture::SetUp();
        // Each track is 32000 samples at 8000 a second, or 4 s, which is long enough for the 1 s
        // of play in the reopening test.
        for (const char* name : {"home_a", "home_b", "home_c"})
            WriteWav(content / "Audio" / (std::string(name) + ".wav"), 8000, 1, 4 * 8000);
        Node* node = MakeNode("Music");
        music = node->AddComponent<MusicPlayer>();
        music->_activeSource = node->AddComponent<AudioSource>();
        music->_bufferSource = node->AddComponent<AudioSource>();
        music->_fadeDuration = 0.25f;
        menu = MakeNode("HomeMenu");
        // The menu is switched off before the component is added, so a test can fill in _audioData
        // first and then start the music with SetActive(true).
        menu->SetActive(false);
        home = menu->AddComponent<MainMenuMusicPlayer>();
    }
    MusicPlayer* music = nullptr;
    Node* menu = nullptr;
    MainMenuMusicPlayer* home = nullptr;
};

TEST_F(MainMenuMusicPlayerTest, EveryTrackOfTheListCanBeDrawn) {
    AudioData list;
    list.SetClips({"home_a", "home_b", "home_c"});
    home->_audioData = &list;
    // A fixed seed makes the 40 draws the same on each run, so the check that all three tracks
    // turn up cannot fail by chance now and then.
    Random::Seed(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        menu->SetActive(true);
        ASSERT_NE(music->activeClip(), "");
        drawn.insert(music->activeClip());
        menu->SetActive(false);
        Step();
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"home_a", "home_b", "home_c"}));
}

TEST_F(MainMenuMusicPlayerTest, ReopeningTheHomeScreenLetsTheSameTrackPlayOn) {
    AudioData list;
    list.SetClips({"home_a"});
    home->_audioData = &list;
    menu->SetActive(true);
    StepSeconds(1.0);
    const float position = music->_activeSource->time();
    menu->SetActive(false);
    // Closing and reopening happen with no frame between them. A restarted track would stand near
    // zero after the next step, below the position of about 1 s kept above, and a crossfade would
    // set the buffer source playing.
    menu->SetActive(true);
    Step();
    EXPECT_GT(music->_activeSource->time(), position);
    EXPECT_FALSE(music->_bufferSource->isPlaying());
}

TEST_F(MainMenuMusicPlayerTest, NoListOrAnEmptyOnePlaysNothing) {
    menu->SetActive(true);
    EXPECT_TRUE(log->ContainsSubstring("MainMenuMusicPlayer has no track list"));
    menu->SetActive(false);
    // A list with no clips is a separate case from no list at all: the component has its data, but
    // there is nothing to draw from.
    AudioData empty;
    home->_audioData = &empty;
    menu->SetActive(true);
    EXPECT_EQ(music->activeClip(), "");
    EXPECT_FALSE(music->_activeSource->isPlaying());
}

// The shipped clips the demo chapter and the home screen name.
TEST_F(SoundPlayerTest, ShippedClipsLoad) {
    // This replaces the temporary content folder of the fixture, so the names below resolve to the
    // shipped files. The clips are fetched through GetClip and measured without being played.
    ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
    for (const char* name : {"night_theme", "morning_theme", "tension_theme"}) {
        auto clip = player->GetClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GE(clip->length(), 20.0f) << name;
        EXPECT_LE(clip->length(), 40.0f) << name;
    }
    for (const char* name : {"stairs_creak", "door_knock", "chime", "page_turn"}) {
        auto clip = player->GetClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.1f) << name;
        EXPECT_LT(clip->length(), 5.0f) << name;
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

}  // namespace
