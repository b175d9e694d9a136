/*
 * Loads clips by content path through AudioClip::Load and LoadAsync, from sound files and broken
 * files written into the fixture's own content root. Both ways lead to the same shared clips, so a
 * test can load by one and compare with the other. Asynchronous requests made with an audio system
 * finish when the engine steps a frame. A name that cannot be loaded gives a null clip, and the
 * tests look for the reason in the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/AudioSource.h"

using namespace platform;

namespace {

class AudioClipLoaderTest : public AudioFixture {};

TEST_F(AudioClipLoaderTest, GeneratedWavLoadsWithItsLengthAndIsShared) {
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 2000);     // 0.25 s
    WriteWav(content / "Audio" / "Stereo.wav", 22050, 2, 33075);  // 1.5 s

    auto tone = AudioClip::Load("Audio/Tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->name(), "Tone");
    EXPECT_NEAR(tone->length(), 0.25f, 1e-3f);
    auto stereo = AudioClip::Load("Audio/Stereo.wav");
    ASSERT_NE(stereo, nullptr);
    EXPECT_NEAR(stereo->length(), 1.5f, 1e-3f);

    // The same file by either name is one clip; released once nothing holds it.
    EXPECT_EQ(AudioClip::Load("Audio/Tone.wav"), tone);
    // Both clips are still held here, so nothing can go. After the reset only the stereo clip is
    // released, and the tone stays in the cache.
    EXPECT_EQ(AudioClip::UnloadUnused(), 0);
    stereo.reset();
    EXPECT_EQ(AudioClip::UnloadUnused(), 1);
    EXPECT_EQ(audio->clips().cachedCount(), 1u);

    // A loaded clip plays for its decoded length.
    auto* source = MakeNode("Source")->AddComponent<AudioSource>();
    source->SetClip(tone);
    source->Play();
    // 0.2 s lies within the 0.25 s clip; the next 0.1 s makes 0.3 s and passes its end.
    StepSeconds(0.2);
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioClipLoaderTest, AsyncLoadCompletesOnTheMainThreadInAFrame) {
    WriteWav(content / "Audio" / "Tone.wav", 8000, 1, 4000);
    auto request = AudioClip::LoadAsync("Audio/Tone");
    // A second request for a file already being loaded must end with the same clip as the first,
    // not a second copy.
    auto again = AudioClip::LoadAsync("Audio/Tone");
    int completions = 0;
    request->completed.Add([&](AsyncOperation* op) {
        EXPECT_EQ(op, request.get());
        ++completions;
    });
    // Lets the background work finish without running a frame, so the next check tells a decoded
    // clip from a delivered one.
    audio->clips().WaitIdle();
    EXPECT_FALSE(request->isDone()) << "the decoded clip is handed over in the engine's frame";
    Step();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->progress(), 1.0f);
    ASSERT_NE(request->asset(), nullptr);
    // 4000 frames at 8000 a second last 0.5 s.
    EXPECT_NEAR(request->asset()->length(), 0.5f, 1e-3f);
    ASSERT_TRUE(again->isDone());
    EXPECT_EQ(again->asset(), request->asset());
    EXPECT_EQ(AudioClip::Load("Audio/Tone"), request->asset());

    // A failed request completes too, with nothing.
    auto missing = AudioClip::LoadAsync("Audio/Nowhere");
    EXPECT_FALSE(missing->isDone());
    Step();
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
}

struct BadFile {
    const char* name;
    std::string bytes;  // empty with `create` false: no file at all
    bool create;
    const char* logged;
};

class BadClipFiles : public AudioFixture, public ::testing::WithParamInterface<BadFile> {};

// Each bad file goes through both ways of loading. The log is read before the request is made, so
// the report found there comes from the synchronous load.
TEST_P(BadClipFiles, AreReportedNotPlayed) {
    const BadFile& bad = GetParam();
    if (bad.create) WriteFile(content / "Audio" / bad.name, bad.bytes);
    std::string name = std::string("Audio/") + bad.name;
    EXPECT_EQ(AudioClip::Load(name), nullptr);
    EXPECT_TRUE(log->ContainsSubstring(bad.logged)) << name;
    EXPECT_TRUE(log->ContainsSubstring(name)) << "the report names the clip";

    auto request = AudioClip::LoadAsync(name);
    audio->clips().WaitIdle();
    Step();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
}

// The cut file's length, 16, is given because its bytes hold zeros that would otherwise end the
// string early: 4 for RIFF, 4 for the size and 8 for WAVE and fmt.
INSTANTIATE_TEST_SUITE_P(
    Table, BadClipFiles,
    ::testing::Values(BadFile{"Missing", "", false, "not found"},
                      BadFile{"Noise.wav", std::string(600, '\x5a'), true, "cannot be decoded"},
                      BadFile{"Empty.ogg", "", true, "cannot be decoded"},
                      BadFile{"Cut.wav", std::string("RIFF\x24\x10\0\0WAVEfmt ", 16), true, "cannot be decoded"}),
    // "Noise.wav" -> "Noise_wav": a test's name has letters, digits and underscores only.
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

TEST_F(AudioClipLoaderTest, HostilePathsAreRefused) {
    // The target is a real, playable file outside the content root, so a null clip for a path that
    // reaches it cannot be put down to a missing file.
    WriteWav(tempDir / "Secret.wav", 8000, 1, 800);
    std::filesystem::create_symlink(tempDir / "Secret.wav", content / "Audio" / "Link.wav");
    // The names climb with dots, give an absolute path, follow a link out of the root, hide a zero
    // byte (hence the explicit length 15) and climb with backslashes.
    const std::vector<std::string> names = {
        "../Secret", "Audio/../../Secret.wav", (tempDir / "Secret.wav").string(), "Audio/Link",
        std::string("Audio/Tone\0.wav", 15), "Audio\\..\\..\\Secret"};
    for (const std::string& name : names) {
        // Cleared for each name, so that an earlier refusal cannot satisfy this one's check.
        log->Clear();
        EXPECT_EQ(AudioClip::Load(name), nullptr) << name;
        EXPECT_TRUE(log->ContainsSubstring("refused")) << name;
    }
    EXPECT_EQ(audio->clips().cachedCount(), 0u);
}

// With no fixture there is no audio system, so the request is done at once, without a frame, and
// each of the two calls logs one error. Echo is switched back on before the count, so that later
// tests print as usual.
TEST(AudioWithoutSystem, LoadsReportAnError) {
    LogCapture log;
    Log::SetEchoEnabled(false);
    EXPECT_EQ(AudioClip::Load("Audio/Tone"), nullptr);
    auto request = AudioClip::LoadAsync("Audio/Tone");
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    Log::SetEchoEnabled(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
