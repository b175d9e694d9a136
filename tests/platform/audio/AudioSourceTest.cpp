/*
 * Steps a headless engine and checks how an AudioSource keeps time through playing, looping,
 * delays, one-shots, pauses and fades, mostly on silent clips of a chosen length. The mixer tests
 * then check how a group's decibel setting scales the volume of its sources, and the last test
 * that the current audio system follows the current RuntimeContext. Playback moves on only when a
 * test steps the engine, so a value read right after a call shows what the call did by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "AudioFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Tween.h"

using namespace platform;

namespace {

class AudioSourceTest : public AudioFixture {
public:
    // The source comes back at rest with its clip set; each test starts it in the way it means to
    // check.
    AudioSource* MakeSource(float clipLength, std::string name = "Source") {
        auto* source = MakeNode(std::move(name))->AddComponent<AudioSource>();
        source->SetClip(AudioClip::CreateSilent("Clip", clipLength));
        return source;
    }
};

// One frame at 60 a second. It is added to steps that should pass the end of a clip, so that
// rounding in the summed frame times cannot leave the source just short of it.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenStops) {
    auto* source = MakeSource(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    // 0.4 s and 0.1 s reach the clip's 0.5 s exactly, and the extra frame carries it past.
    StepSeconds(0.1 + kFrame);
    EXPECT_FALSE(source->isPlaying());
    // Reaching the end also takes the position back to the start.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->clip()->name(), "Clip");  // the clip stays, ready for the next Play
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingPastItsLength) {
    auto* source = MakeSource(0.5f);
    source->SetLoop(true);
    source->Play();
    // Two whole passes of 0.5 s take 1.0 s, which leaves the position at 0.2 s.
    StepSeconds(1.2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
    // Switching looping off lets the current pass finish.
    source->SetLoop(false);
    // From 0.2 s, another 0.3 s completes the pass.
    StepSeconds(0.3 + kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayDelayedStartsAfterTheDelay) {
    auto* source = MakeSource(0.5f);
    source->PlayDelayed(0.5f);
    StepSeconds(0.4);
    EXPECT_TRUE(source->isPlaying()) << "a source waiting out its delay counts as playing";
    EXPECT_EQ(source->time(), 0.0f);
    // 0.6 s have gone by since the call; the first 0.5 s were the delay, so the clip is 0.1 s in.
    StepSeconds(0.2);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    StepSeconds(0.4 + kFrame);
    EXPECT_FALSE(source->isPlaying());

    // Play() during the wait starts at once; Stop() cancels the wait.
    source->PlayDelayed(1.0f);
    source->Play();
    StepSeconds(0.1);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    source->PlayDelayed(0.2f);
    source->Stop();
    // Longer than the 0.2 s delay, so a wait that Stop had left alive would have started the clip
    // by now.
    StepSeconds(0.3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotDoesNotInterruptTheMainClip) {
    auto* source = MakeSource(1.0f);
    source->Play();
    StepSeconds(0.1);
    source->PlayOneShot(AudioClip::CreateSilent("Click", 0.2f));
    source->PlayOneShot(AudioClip::CreateSilent("Click", 0.2f), 0.5f);
    // The same sound started twice counts as two one-shots; the second does not replace the first.
    EXPECT_EQ(source->oneShotCount(), 2);
    StepSeconds(0.1);
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
    // Both one-shots are now past their 0.2 s, while the main clip has run on since before they
    // began.
    StepSeconds(0.1 + kFrame);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f + kFrame, 1e-3f);

    // On a silent source a one-shot plays without making the source "playing".
    source->Stop();
    source->PlayOneShot(AudioClip::CreateSilent("Click", 0.2f));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotCount(), 1);
    // Having no clip is allowed here and adds nothing to the count.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotCount(), 1);
}

TEST_F(AudioSourceTest, StopPauseAndClipChange) {
    auto* source = MakeSource(1.0f);
    source->Play();
    source->PlayOneShot(AudioClip::CreateSilent("Click", 0.5f));
    StepSeconds(0.25);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // The click has 0.25 s left when the pause begins, so this half second would have ended it had
    // one-shots kept running.
    StepSeconds(0.5);
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    EXPECT_EQ(source->oneShotCount(), 1);
    source->UnPause();
    StepSeconds(0.25);
    // The position is the 0.25 s from before the pause and the 0.25 s after it; the time between
    // does not count.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);

    // Unlike Pause, Stop gives up the position, so a later Play starts from the beginning.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->oneShotCount(), 0);
    StepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());

    // A new clip stops the old one; no clip means nothing to play.
    source->Play();
    source->SetClip(AudioClip::CreateSilent("Other", 1.0f));
    EXPECT_FALSE(source->isPlaying());
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourceHoldsItsPlace) {
    auto* source = MakeSource(1.0f);
    source->Play();
    StepSeconds(0.25);
    source->node().SetActive(false);
    // Twice the clip's whole length, so a source that kept running while inactive would have
    // ended.
    StepSeconds(2.0);
    source->node().SetActive(true);
    StepSeconds(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

// Three sources cover the states a pause has to hold: a loop, a clip with a one-shot on top, and a
// start still waiting out its delay.
TEST_F(AudioSourceTest, EverySourceHoldsWhileTheApplicationIsPausedAndGoesOnAfter) {
    auto* music = MakeSource(1.0f, "Music");
    music->SetLoop(true);
    music->Play();
    auto* effects = MakeSource(1.0f, "Effects");
    effects->Play();
    effects->PlayOneShot(AudioClip::CreateSilent("Click", 0.5f));
    auto* waiting = MakeSource(1.0f, "Waiting");
    waiting->PlayDelayed(0.5f);
    StepSeconds(0.25);
    EXPECT_FALSE(audio->paused());

    engine->SetApplicationPaused(true);
    EXPECT_TRUE(audio->paused());
    // Longer than each clip and than what is left of the delay, so anything still counting time
    // would show it.
    StepSeconds(3.0);
    EXPECT_NEAR(music->time(), 0.25f, 1e-3f);
    EXPECT_NEAR(effects->time(), 0.25f, 1e-3f) << "a clip shorter than the pause has not ended";
    EXPECT_EQ(effects->oneShotCount(), 1);
    EXPECT_EQ(waiting->time(), 0.0f) << "a delayed start still waits";
    // The hold belongs to the audio system as a whole, so code that asks a source whether it is
    // playing gets the same answer as before the pause.
    EXPECT_TRUE(effects->isPlaying()) << "the source's own state is untouched";
    EXPECT_FALSE(effects->isPaused());

    engine->SetApplicationPaused(false);
    EXPECT_FALSE(audio->paused());
    StepSeconds(0.5);
    EXPECT_NEAR(music->time(), 0.75f, 1e-3f);
    EXPECT_NEAR(effects->time(), 0.75f, 1e-3f);
    EXPECT_EQ(effects->oneShotCount(), 0) << "the one-shot finished its last quarter second";
    // 0.25 s of the delay were left at the pause, so of the last 0.5 s half went on waiting and
    // half on playing.
    EXPECT_NEAR(waiting->time(), 0.25f, 1e-3f);
}

TEST_F(AudioSourceTest, VolumeFadesOverTime) {
    auto* source = MakeSource(10.0f);
    source->Play();
    bool completed = false;
    // The linear ease makes the middle easy to work out: from 1 to 0 over one second, the volume
    // is 0.5 after half a second. One frame moves it by about 0.017, which the tolerance of 0.02
    // covers.
    DOFade(*source, 0.0f, 1.0f)->SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    StepSeconds(0.5);
    EXPECT_NEAR(source->volume(), 0.5f, 0.02f);
    EXPECT_NEAR(source->effectiveVolume(), 0.5f, 0.02f);
    EXPECT_FALSE(completed);
    StepSeconds(0.5 + kFrame);
    EXPECT_EQ(source->volume(), 0.0f);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(source->isPlaying()) << "a fade changes the volume, not the playback";

    // Volume stays within 0..1 whatever it is given.
    source->SetVolume(3.0f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->volume(), 0.0f);
}

TEST_F(AudioSourceTest, FadeDiesWithItsSource) {
    auto* source = MakeSource(10.0f);
    auto fade = DOFade(*source, 0.0f, 1.0f);
    Destroy(source);
    // Only half of the fade's second has gone by, so it can have ended only because its source
    // did.
    StepSeconds(0.5);
    EXPECT_FALSE(fade.IsActive());
}

// The gain expected for a mixer setting is 10 to the power of decibels / 20: -40 gives 0.01 and
// -6.02 about 0.5. By that rule -80 would still give 0.0001, but the table expects exactly 0 there
// and below.
struct DecibelCase {
    float decibels;
    float gain;
};

class MixerDecibels : public AudioFixture, public ::testing::WithParamInterface<DecibelCase> {};

TEST_P(MixerDecibels, AppliedToEffectiveVolumeOfItsGroupOnly) {
    auto* music = MakeNode("Music")->AddComponent<AudioSource>();
    auto* effects = MakeNode("Effects")->AddComponent<AudioSource>();
    music->SetGroup(AudioGroup::Music);
    effects->SetGroup(AudioGroup::Effects);
    music->SetVolume(0.8f);
    effects->SetVolume(0.8f);

    // Only the music group is set at first, so the effects source must stay at 0.8. At -6.02 dB
    // the music source comes to 0.8 * 0.5 = 0.4.
    ASSERT_TRUE(audio->mixer().SetFloat("MusicVolume", GetParam().decibels));
    // A value that no case uses, so an output left unwritten fails the comparison.
    float read = 1234;
    ASSERT_TRUE(audio->mixer().GetFloat("MusicVolume", read));
    EXPECT_EQ(read, GetParam().decibels);
    if (GetParam().gain == 0) EXPECT_EQ(audio->mixer().gain(AudioGroup::Music), 0.0f) << "silence, not just quiet";
    else EXPECT_NEAR(audio->mixer().gain(AudioGroup::Music), GetParam().gain, 1e-3f);
    EXPECT_NEAR(music->effectiveVolume(), 0.8f * GetParam().gain, 1e-3f);
    EXPECT_FLOAT_EQ(effects->effectiveVolume(), 0.8f);

    ASSERT_TRUE(audio->mixer().SetFloat("EffectsVolume", GetParam().decibels));
    EXPECT_NEAR(effects->effectiveVolume(), 0.8f * GetParam().gain, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, MixerDecibels,
                         ::testing::Values(DecibelCase{0.0f, 1.0f}, DecibelCase{-6.02f, 0.5f},
                                           DecibelCase{-40.0f, 0.01f}, DecibelCase{-80.0f, 0.0f},
                                           DecibelCase{-200.0f, 0.0f}),
                         // -6.02 dB -> "Minus6_02dB"
                         [](const auto& info) {
                             // to_string writes six decimals, so 6.02 comes as 6.020000 and is cut
                             // to 6.02. For 40 the cut stops at the point, which keeps the zero of
                             // 40, and the bare point is dropped next. Test names may not hold a
                             // point or a minus sign, hence the underscore and the word.
                             std::string name = std::to_string(std::fabs(info.param.decibels));
                             name = name.substr(0, name.find_last_not_of('0') + 1);
                             if (name.back() == '.') name.pop_back();
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return (info.param.decibels < 0 ? "Minus" : "") + name + "dB";
                         });

TEST_F(AudioFixture, MixerRefusesUnknownParametersAndNonNumbers) {
    auto& mixer = audio->mixer();
    float value = 7;
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", -10));
    EXPECT_FALSE(mixer.GetFloat("MasterVolume", value));
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(mixer.SetFloat("EffectsVolume", -20));
    // Not-a-number is turned away even for a known parameter, and the -20 set before it stays in
    // force.
    EXPECT_FALSE(mixer.SetFloat("EffectsVolume", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(mixer.GetFloat("EffectsVolume", value));
    EXPECT_EQ(value, -20);
    EXPECT_TRUE(log->ContainsSubstring("MasterVolume"));
}

// Each run has its own audio system; one made inside another run does not replace the outer's.
TEST(AudioSystemContextTest, TheCurrentAudioSystemBelongsToItsContext) {
    RuntimeContext outer;
    AudioSystem audio(AudioMode::Headless);
    EXPECT_EQ(AudioSystem::CurrentOrNull(), &audio);
    {
        RuntimeContext inner;
        // A new context starts with no audio system of its own and does not fall back on the outer
        // one.
        EXPECT_EQ(AudioSystem::CurrentOrNull(), nullptr);
        AudioSystem second(AudioMode::Headless);
        EXPECT_EQ(AudioSystem::CurrentOrNull(), &second);
    }
    // Leaving the block destroys `second` before `inner`, the reverse of their making, and the
    // outer context's system is the current one again.
    EXPECT_EQ(AudioSystem::CurrentOrNull(), &audio);
}

}  // namespace
