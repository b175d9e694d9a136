/*
 * Checks how audio sources relate to a real output: opened at once, after the first frame, when
 * asked, or not at all. Sources keep their own time and playing state whether or not an output
 * exists, and a device channel only mirrors them once the output is open and the clip decoded.
 * SDL's driver variable picks the silent driver or one that cannot open. Most steps follow the
 * same order: step to request decoding, wait for the worker, step again to start the channel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "AudioFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

using namespace platform;

namespace {

// Restores an environment variable when it goes out of scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the tests pass
    // literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // An empty optional means the variable was not set, which differs from set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
private:
    const char* name_;
    std::optional<std::string> old_;
};

class AudioDeviceTest : public AudioFixture {
public:
    void UseDevice(AudioOutputOpening opening = AudioOutputOpening::Now) {
        // The old system is destroyed first; assigning alone would construct the new one while the
        // old still held the audio.
        audio.reset();
        audio = std::make_unique<AudioSystem>(AudioMode::Device, opening);
    }
};

TEST_F(AudioDeviceTest, FallsBackToHeadlessWithOneWarning) {
    {
        // The output opens inside the constructor here, so the variable is needed only for this
        // block.
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        log->Clear();
        UseDevice();
    }
    EXPECT_EQ(audio->mode(), AudioMode::Headless);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log->ContainsSubstring("no sound output"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);

    // Everything still works without the output.
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 2000);
    auto clip = AudioClip::Load("Audio/Tone");
    ASSERT_NE(clip, nullptr);
    auto* source = MakeNode("Source")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->Play();
    StepSeconds(0.1);
    EXPECT_TRUE(source->isPlaying());
    // Channel -1 means the source has no device channel, although it is playing.
    EXPECT_EQ(audio->MainChannel(*source).channel, -1);
}

// On SDL's silent output, which every machine has.
TEST_F(AudioDeviceTest, DeviceChannelsMirrorTheSources) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        UseDevice();
    }
    ASSERT_EQ(audio->mode(), AudioMode::Device);
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 8000);  // 1 s
    auto clip = AudioClip::Load("Audio/Tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 1.0f, 1e-3f);
    EXPECT_EQ(clip->deviceSound(), nullptr) << "loading reads the headers only";

    auto* source = MakeNode("Source")->AddComponent<AudioSource>();
    source->SetGroup(AudioGroup::Music);
    source->SetClip(clip);
    source->SetVolume(0.5f);
    source->Play();
    // Looping keeps the source from reaching its end while the checks below step through frames.
    source->SetLoop(true);
    // The first play decodes the samples on the worker; the channel starts once they are in.
    Step();
    EXPECT_EQ(clip->decoding(), AudioClip::Decoding::Pending);
    audio->clips().WaitIdle();
    Step();
    ASSERT_NE(clip->deviceSound(), nullptr);
    auto state = audio->MainChannel(*source);
    ASSERT_GE(state.channel, 0);
    EXPECT_TRUE(state.playing);
    // Device volume runs from 0 to 128, so a source volume of 0.5 gives 64.
    EXPECT_EQ(state.volume, 64);

    // A level of -6.02 dB is a factor of about 0.5, which takes 64 down to 32. At -80 dB the
    // factor is 0.0001, and 64 times that rounds to 0.
    audio->mixer().SetFloat("MusicVolume", -6.02f);
    Step();
    EXPECT_EQ(audio->MainChannel(*source).volume, 32);
    audio->mixer().SetFloat("MusicVolume", -80.0f);
    Step();
    EXPECT_EQ(audio->MainChannel(*source).volume, 0);
    audio->mixer().SetFloat("MusicVolume", 0.0f);

    source->Pause();
    Step();
    EXPECT_TRUE(audio->MainChannel(*source).paused);
    source->UnPause();
    Step();
    EXPECT_FALSE(audio->MainChannel(*source).paused);

    // A one-shot takes a channel of its own.
    source->PlayOneShot(clip);
    Step();
    // The one-shot is counted apart from the main channel, which must go on playing beside it.
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_TRUE(audio->MainChannel(*source).playing);

    source->Stop();
    // The channel is given up within Stop itself, with no frame between; the check after the step
    // shows that the next update does not start it again.
    EXPECT_EQ(audio->MainChannel(*source).channel, -1);
    Step();
    EXPECT_EQ(audio->MainChannel(*source).channel, -1);
}

// The window's start: the output opens on a thread after the first frame, and what already
// plays joins it then.
TEST_F(AudioDeviceTest, SourcesStartedBeforeADeferredOutputOpensJoinIt) {
    // Unlike with an immediate opening, the variable has to last past the constructor, because the
    // driver is chosen when the output opens later.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    UseDevice(AudioOutputOpening::AfterFirstFrame);
    EXPECT_EQ(audio->mode(), AudioMode::Headless);
    EXPECT_TRUE(audio->outputPending());
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 8000);  // 1 s
    auto clip = AudioClip::Load("Audio/Tone");
    ASSERT_NE(clip, nullptr);

    auto* music = MakeNode("Music")->AddComponent<AudioSource>();
    music->SetClip(clip);
    music->SetLoop(true);
    music->SetVolume(0.5f);
    music->Play();
    auto* held = MakeNode("Held")->AddComponent<AudioSource>();
    held->SetClip(clip);
    held->Play();
    // Paused before any output exists, so this source has never had a channel when the device
    // comes up.
    held->Pause();

    // Until the opening is taken in, the sources run on their own, as headless.
    StepSeconds(0.25);
    EXPECT_EQ(audio->mode(), AudioMode::Headless);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->time(), 0.2f);
    EXPECT_EQ(audio->MainChannel(*music).channel, -1);
    EXPECT_EQ(clip->decoding(), AudioClip::Decoding::NotStarted) << "nothing to decode for before the output";

    // WaitForOutput takes the finished opening in, and the mode changes from Headless to Device
    // here, not in a later frame.
    ASSERT_TRUE(audio->WaitForOutput());
    EXPECT_EQ(audio->mode(), AudioMode::Device);
    EXPECT_FALSE(audio->outputPending());
    Step();
    EXPECT_EQ(clip->decoding(), AudioClip::Decoding::Pending);
    audio->clips().WaitIdle();
    Step();
    auto state = audio->MainChannel(*music);
    ASSERT_GE(state.channel, 0);
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.volume, 64);
    // Joining does not restart the source: the 0.25 s it played without an output still count.
    EXPECT_GT(music->time(), 0.2f) << "the source keeps its own timing";
    // A paused source stays off the device until it is heard again.
    EXPECT_EQ(audio->MainChannel(*held).channel, -1);
    held->UnPause();
    Step();
    EXPECT_TRUE(audio->MainChannel(*held).playing);
    EXPECT_EQ(log->Count(LogLevel::Warning), 0u);
}

// The browser's start: nothing opens until the game asks, however many frames pass.
TEST_F(AudioDeviceTest, AnOutputOpenedWhenAskedWaitsForTheAsking) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    UseDevice(AudioOutputOpening::WhenAsked);
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 8000);
    auto* music = MakeNode("Music")->AddComponent<AudioSource>();
    music->SetClip(AudioClip::Load("Audio/Tone"));
    music->SetLoop(true);
    music->Play();
    // Half a second of frames would have been ample for an opening tied to the first frame, yet
    // the output must still be pending.
    StepSeconds(0.5);
    EXPECT_TRUE(audio->outputPending());
    EXPECT_EQ(audio->mode(), AudioMode::Headless);
    EXPECT_EQ(audio->MainChannel(*music).channel, -1);
    EXPECT_GT(music->time(), 0.4f);

    // This call is the asking: it starts the opening and waits for its result.
    ASSERT_TRUE(audio->WaitForOutput());
    Step();
    audio->clips().WaitIdle();
    Step();
    EXPECT_TRUE(audio->MainChannel(*music).playing) << "what already plays joins the output";
}

TEST_F(AudioDeviceTest, ADeferredOutputThatNeverOpensLeavesTheGameSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    UseDevice(AudioOutputOpening::AfterFirstFrame);
    // Cleared after the system is created, so the single warning counted below belongs to the
    // failed opening.
    log->Clear();
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 8000);
    auto* source = MakeNode("Source")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Load("Audio/Tone"));
    source->SetLoop(true);
    source->Play();
    StepSeconds(0.1);
    EXPECT_FALSE(audio->WaitForOutput());
    EXPECT_FALSE(audio->outputPending());
    EXPECT_EQ(audio->mode(), AudioMode::Headless);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log->ContainsSubstring("no sound output"));
    StepSeconds(0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->MainChannel(*source).channel, -1);
    // With no output there is nothing to play samples on, so the clip is never decoded.
    EXPECT_EQ(source->clip()->decoding(), AudioClip::Decoding::NotStarted);
    // A second call returns the earlier failure without trying again, which the unchanged warning
    // count confirms.
    EXPECT_FALSE(audio->WaitForOutput()) << "one attempt, one warning";
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
}

// Quitting right after the first frame, while the output may still be opening.
TEST_F(AudioDeviceTest, ADeferredOutputStillOpeningIsClosedWithTheSystem) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Repeated because the thread's progress at the moment of closing varies from run to run.
    for (int run = 0; run < 3; ++run) {
        UseDevice(AudioOutputOpening::AfterFirstFrame);
        auto* source = MakeNode("Source")->AddComponent<AudioSource>();
        // A silent clip made in memory needs no file, so loading plays no part in the timing.
        source->SetClip(AudioClip::CreateSilent("Quiet", 1.0f));
        source->Play();
        Step();
        // The system goes away while its opening may still be under way, so destruction has to
        // deal with that thread. The source outlives the system and must still answer afterwards.
        audio.reset();
        EXPECT_TRUE(source->isPlaying());
    }
    // The output can be opened again afterwards.
    UseDevice();
    EXPECT_EQ(audio->mode(), AudioMode::Device);
}

}  // namespace
