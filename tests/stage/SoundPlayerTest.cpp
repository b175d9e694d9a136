/*
 * Checks sound effects, the validated clip list and the home screen's random music, then measures
 * the loudness of overlapping effects. SoundPlayer has two ways to play: by name, which replaces
 * the clip on its source, and by held clip, which adds a one-shot voice on top. The menu tests
 * drive MainMenuMusicPlayer by switching its node on and off and read the result from the
 * MusicPlayer it reaches. The burst test rebuilds the output from the reported voices, since what
 * matters there is their sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        // The source goes on before the player, which looks for one on its own node when it is
        // created.
        source = node->AddComponent<AudioSource>();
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

    // The first run has reached about 0.5 s, so a position of exactly 0 shows that the same clip
    // was started over and not left running.
    player->Play("knock");
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundPlayerTest, EmptyNamePlaysNothingAndLogsNothing) {
    // Drops whatever the setup logged, so the empty log below speaks for this one call.
    log->Clear();
    player->Play("");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(SoundPlayerTest, MissingEffectIsReportedAndTheSourceIsLeftAlone) {
    player->Play("knock");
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
    // 0.3 s outlasts the 0.2 s click but not the 1 s knock, so the voice count returns to 0 while
    // the named effect plays on.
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

// OnValidate moves the new clip into the list unless it is there already, and empties the field
// either way. The list grows from one name to two with morning_theme, stays at two when
// night_theme is dropped in again, and the last call finds an empty field and adds nothing.
TEST(AudioDataTest, ValidationTakesTheDroppedClipOnce) {
    AudioData data;
    data.SetClips({"night_theme"});
    data.SetNewClip("morning_theme");
    data.OnValidate();
    data.SetNewClip("night_theme");
    data.OnValidate();
    data.OnValidate();  // nothing dropped in
    EXPECT_EQ(data.Clips(), (std::vector<std::string>{"night_theme", "morning_theme"}));
    EXPECT_EQ(data.newClip(), "");
}

// The home screen's music: a random track of its list on the music player the locator finds.
class MainMenuMusicPlayerTest : public AudioFixture {
public:
    void SetUp() override {
        AudioFixture::SetUp();
        for (const char* name : {"home_a", "home_b", "home_c"})
            WriteWav(content / "Audio" / (std::string(name) + ".wav"), 8000, 1, 4 * 8000);
        Node* node = MakeNode("Music");
        music = node->AddComponent<MusicPlayer>();
        music->_activeSource = node->AddComponent<AudioSource>();
        music->_bufferSource = node->AddComponent<AudioSource>();
        music->_fadeDuration = 0.25f;
        menu = MakeNode("HomeMenu");
        // The node is off before the component goes on, so no track is asked for until a test has
        // set the list and switches the node on.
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
    // The seed makes the draws repeatable. With an even draw, 40 rounds miss one of the three
    // tracks with a chance of about 3 * (2/3)^40, less than one in a million.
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
    // The list has one entry, so the draw gives home_a again. A restart would drop the position
    // from about 1 s to nearly 0, and a cross-fade to a second copy would leave the buffer
    // playing.
    menu->SetActive(true);
    Step();
    EXPECT_GT(music->_activeSource->time(), position);
    EXPECT_FALSE(music->_bufferSource->isPlaying());
}

TEST_F(MainMenuMusicPlayerTest, NoListOrAnEmptyOnePlaysNothing) {
    menu->SetActive(true);
    EXPECT_TRUE(log->ContainsSubstring("MainMenuMusicPlayer has no track list"));
    // Switching off and on again makes the component ask once more, this time with a list that
    // exists but holds no names.
    menu->SetActive(false);
    AudioData empty;
    home->_audioData = &empty;
    menu->SetActive(true);
    EXPECT_EQ(music->activeClip(), "");
    EXPECT_FALSE(music->_activeSource->isPlaying());
}

// A burst of landing crystals: every landing plays the coin clip. The frames' voices are mixed
// sample by sample as the output sums them (a bell peaking at 0.75, the level content is made
// at plus the encoder's overshoot), and no sample of the mix may reach full scale.
TEST_F(SoundPlayerTest, BurstsOfOneClipNeverClipTheMix) {
    constexpr int kRate = 8000;
    constexpr double kLength = 2.4;
    // The file gives the clip its length, 2.4 s; the samples that get mixed come from `bell`, so
    // the result does not depend on what WriteWav puts in it.
    WriteWav(content / "Audio" / "coin.wav", kRate, 1, int(kRate * kLength));
    std::vector<float> bell(size_t(kRate * kLength));
    for (size_t i = 0; i < bell.size(); ++i) {
        const double t = double(i) / kRate;
        bell[i] = float(std::exp(-2.0 * t) * (0.55 * std::sin(2 * M_PI * 1046.5 * t) +
                                             0.2 * std::sin(2 * M_PI * 1568.0 * t)));
    }
    // Finds the sample farthest from zero, on either side; the loop after it scales the bell so
    // that this sample has a size of 0.75.
    const float top = *std::max_element(bell.begin(), bell.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    for (float& v : bell) v *= 0.75f / std::fabs(top);
    auto coin = player->GetClip("coin");
    ASSERT_TRUE(coin);

    struct Burst { const char* name; int pieces; double spread; };  // landings spread over `spread` s
    // Six landings over 0.6 s come 0.12 s apart and overlap heavily. Thirty at once would sum to
    // 30 * 0.75 = 22.5 if every one sounded in full.
    for (const Burst& burst : {Burst{"a chapter's six", 6, 0.6}, Burst{"a doubled twelve", 12, 0.8},
                               Burst{"thirty at once", 30, 0.0}, Burst{"two far apart", 2, 1.5}}) {
        SCOPED_TRACE(burst.name);
        source->Stop();
        std::vector<double> landings;
        for (int i = 0; i < burst.pieces; ++i)
            landings.push_back(burst.pieces > 1 ? burst.spread * i / (burst.pieces - 1) : 0.0);
        const double frameSeconds = 1.0 / 60;
        std::vector<float> mix;
        size_t next = 0;
        int maxVoices = 0;
        // Runs until half a second after the last landing's clip has ended: 0.6 + 2.4 + 0.5 = 3.5
        // s for the first burst, about 210 frames.
        for (int f = 0; f < int((burst.spread + kLength + 0.5) / frameSeconds); ++f) {
            const double now = f * frameSeconds;
            // A landing plays in the first frame at or after its time: the one at 0.12 s waits for
            // frame 8, at 0.133 s. The small tolerance keeps rounding from pushing a landing that
            // falls exactly on a frame into the next one.
            for (; next < landings.size() && landings[next] <= now + 1e-9; ++next) player->Play(coin);
            const auto voices = source->oneShots();
            maxVoices = std::max(maxVoices, int(voices.size()));
            const size_t start = mix.size();
            // The end is worked out from the clock each time, 133 samples after frame 0, 266 after
            // frame 1 and 533 after frame 3, so the rounding does not add up over the run.
            mix.resize(size_t((now + frameSeconds) * kRate), 0.0f);
            for (const auto& voice : voices) {
                for (size_t i = start; i < mix.size(); ++i) {
                    // A voice at 0.5 s is read from about sample 4000 onwards; past the end of the
                    // bell it adds nothing. The voice's own scale and the source's volume both
                    // count, so any lowering by the player shows up in the mix.
                    const size_t at = size_t((voice.position + double(i - start) / kRate) * kRate);
                    if (at < bell.size()) mix[i] += bell[at] * voice.volumeScale * source->effectiveVolume();
                }
            }
            Step();
        }
        ASSERT_EQ(next, landings.size());
        const size_t clipped = size_t(std::count_if(mix.begin(), mix.end(), [](float v) { return std::fabs(v) >= 1.0f; }));
        const float peak = std::fabs(*std::max_element(mix.begin(), mix.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_EQ(clipped, 0u) << "peak " << peak;
        // One bell alone peaks at 0.75, so a player that kept the mix below full scale by turning
        // everything down would fail here.
        EXPECT_GT(peak, 0.7f) << "the burst is still heard at its clip's level";
        EXPECT_LE(maxVoices, SoundPlayer::kVoicesPerClip);
    }
}

// The shipped clips the demo chapter and the home screen name.
TEST_F(SoundPlayerTest, ShippedClipsLoad) {
    // Replaces the fixture's temporary content with the repository's, so a clip missing there
    // fails this test.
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
