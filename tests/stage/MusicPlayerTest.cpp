/*
 * Steps simulated time through cross-fades between two audio sources and checks, by clip name,
 * volume and play position, which source holds which track. The fixture wires both sources into
 * one player; a test then calls Play, advances frames and inspects the sources directly. A new
 * track goes to the buffer while the active source still plays, and to the active source
 * otherwise, so the outcome depends on how far the previous fade has got. Tests that need a steady
 * state call Settle between changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "stage/MusicPlayer.h"

using namespace platform;

namespace {

constexpr float kFade = 0.5f;
constexpr double kFrame = 1.0 / 60.0;

// A music player wired to two music sources, and three 4-second tracks A, B, C.
class MusicPlayerTest : public AudioFixture {
public:
    void SetUp() override {
        AudioFixture::SetUp();
        // 4 * 8000 samples at 8000 a second make 4 seconds, so the run of about one second in the
        // restart test stays clear of the loop point, and a position that drops there can be read
        // as a restart.
        for (const char* name : {"A", "B", "C", "D"}) WriteWav(content / "Audio" / (std::string(name) + ".wav"), 8000, 1, 4 * 8000);
        Node* node = MakeNode("Music");
        active = node->AddComponent<AudioSource>();
        buffer = node->AddComponent<AudioSource>();
        active->SetGroup(AudioGroup::Music);
        buffer->SetGroup(AudioGroup::Music);
        player = node->AddComponent<MusicPlayer>();
        player->_activeSource = active;
        player->_bufferSource = buffer;
        player->_fadeDuration = kFade;
    }
    static std::string ClipName(const AudioSource* s) { return s->clip() ? s->clip()->name() : "(none)"; }
    // Lets a change finish its fades.
    void Settle() { StepSeconds(kFade + 2 * kFrame); }

    // Both pointers stay on the same two sources for a whole test, so after an odd number of
    // settled changes the music is heard from `buffer`.
    AudioSource* active = nullptr;
    AudioSource* buffer = nullptr;
    MusicPlayer* player = nullptr;
};

TEST_F(MusicPlayerTest, FirstTrackFadesInOnTheActiveSource) {
    player->Play("A");
    EXPECT_EQ(ClipName(active), "A");
    EXPECT_TRUE(active->isPlaying());
    EXPECT_TRUE(active->loop());
    EXPECT_EQ(active->volume(), 0.0f);
    EXPECT_EQ(ClipName(buffer), "(none)");
    EXPECT_EQ(player->activeClip(), "A");

    StepSeconds(kFade / 2);
    EXPECT_GT(active->volume(), 0.0f);
    EXPECT_LT(active->volume(), 1.0f);
    Settle();
    EXPECT_EQ(active->volume(), 1.0f);
}

TEST_F(MusicPlayerTest, ChangesAlternateBetweenTheSourcesWithACrossFade) {
    player->Play("A");
    Settle();

    player->Play("B");
    EXPECT_EQ(ClipName(buffer), "B");
    EXPECT_EQ(ClipName(active), "A") << "the old track keeps playing while it fades out";
    // Halfway through the 0.5 s fade both volumes must lie strictly between 0 and 1, which a hard
    // cut would fail.
    StepSeconds(kFade / 2);
    EXPECT_GT(active->volume(), 0.0f);
    EXPECT_LT(active->volume(), 1.0f);
    EXPECT_GT(buffer->volume(), 0.0f);
    EXPECT_LT(buffer->volume(), 1.0f);
    Settle();
    EXPECT_EQ(ClipName(active), "(none)") << "a faded-out source is emptied";
    EXPECT_FALSE(active->isPlaying());
    EXPECT_EQ(buffer->volume(), 1.0f);

    player->Play("C");
    EXPECT_EQ(ClipName(active), "C");
    EXPECT_EQ(ClipName(buffer), "B");
    Settle();
    EXPECT_EQ(ClipName(buffer), "(none)");
    EXPECT_EQ(ClipName(active), "C");
    EXPECT_EQ(active->volume(), 1.0f);
    EXPECT_EQ(player->activeClip(), "C");
}

TEST_F(MusicPlayerTest, AskingForThePlayingTrackOrForNothingChangesNothing) {
    player->Play("A");
    StepSeconds(1.0);
    // About 1.0 s in. A restart would put the position near one frame, 0.017 s, so the later
    // comparison tells the two apart.
    const float position = active->time();
    ASSERT_GT(position, 0.9f);

    player->Play("A");
    player->Play("");
    Step();
    EXPECT_GT(active->time(), position) << "the running track was restarted";
    EXPECT_EQ(ClipName(buffer), "(none)");
    EXPECT_EQ(active->volume(), 1.0f);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(MusicPlayerTest, DelayedTrackWaitsWhileItsFadeRuns) {
    // The second argument switches looping off and the third delays the start by 1 s. At 0.9 s the
    // position is still 0; after another 0.2 s and a frame it is about 0.12 s, inside the 0 to 0.3
    // window.
    player->Play("A", false, 1.0f);
    EXPECT_FALSE(active->loop());
    StepSeconds(0.9);
    EXPECT_TRUE(active->isPlaying()) << "a source waiting out its delay counts as playing";
    EXPECT_EQ(active->time(), 0.0f);
    StepSeconds(0.2 + kFrame);
    EXPECT_GT(active->time(), 0.0f);
    EXPECT_LT(active->time(), 0.3f);
}

TEST_F(MusicPlayerTest, ChangeDuringACrossFadeReplacesTheIncomingTrack) {
    player->Play("A");
    Settle();
    player->Play("B");
    StepSeconds(0.2);

    // A is still fading out, so it still counts as playing: C goes where B was.
    player->Play("C");
    EXPECT_EQ(ClipName(buffer), "C");
    EXPECT_EQ(buffer->volume(), 0.0f);
    EXPECT_EQ(ClipName(active), "A");
    // 0.53 s covers both the 0.3 s left of A's fade-out and the full 0.5 s fade-in of C.
    Settle();
    EXPECT_EQ(ClipName(active), "(none)");
    EXPECT_EQ(ClipName(buffer), "C");
    EXPECT_EQ(buffer->volume(), 1.0f);
}

TEST_F(MusicPlayerTest, AnOldFadeOutNeverSilencesTheTrackThatReplacedIt) {
    player->Play("A");
    Settle();
    player->Play("B");
    Settle();
    player->Play("C");  // C on the active source, B fading out on the buffer
    StepSeconds(0.2);

    player->Play("D");  // C counts as playing, so D goes to the buffer that B is leaving
    EXPECT_EQ(ClipName(buffer), "D");
    // One second outlasts the 0.3 s that B's fade-out still had to run. Were that fade still
    // acting on the buffer, it would empty the source and D would be gone by now.
    StepSeconds(2 * kFade);
    EXPECT_EQ(ClipName(buffer), "D");
    EXPECT_TRUE(buffer->isPlaying());
    EXPECT_EQ(buffer->volume(), 1.0f);
    EXPECT_EQ(ClipName(active), "(none)");
}

// With the music on the active source, a failed load leaves the clip, the volume and activeClip as
// they were.
TEST_F(MusicPlayerTest, MissingClipWhileTheActiveSourcePlaysKeepsTheMusic) {
    player->Play("A");
    Settle();
    player->Play("Nope");
    Settle();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Clip Nope is not exist"));
    EXPECT_EQ(ClipName(active), "A");
    EXPECT_EQ(active->volume(), 1.0f);
    EXPECT_EQ(ClipName(buffer), "(none)");
    EXPECT_EQ(player->activeClip(), "A");
}

// The same failed load ends differently here: A has faded out, so B on the buffer is the one track
// playing, and it fades to silence. activeClip still names B afterwards.
TEST_F(MusicPlayerTest, MissingClipWhileOnlyTheBufferPlaysFadesTheMusicOut) {
    player->Play("A");
    Settle();
    player->Play("B");
    Settle();
    player->Play("Nope");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Clip Nope is not exist"));
    Settle();
    EXPECT_FALSE(active->isPlaying());
    EXPECT_FALSE(buffer->isPlaying());
    EXPECT_EQ(player->activeClip(), "B");
}

TEST_F(MusicPlayerTest, ANameOutsideTheAudioFolderIsAMissingClip) {
    // The file does exist one level above the Audio folder, so the error comes from the name
    // leading outside the folder and not from an absent file.
    WriteWav(content / "Secret.wav", 8000, 1, 8000);
    player->Play("../Secret");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Clip ../Secret is not exist"));
    EXPECT_FALSE(active->isPlaying());
}

TEST_F(MusicPlayerTest, PrepareClipLoadsAsynchronouslyOntoTheActiveSource) {
    player->StartCoroutine(player->PrepareCLip("B", 0.0f, true));
    EXPECT_FALSE(active->isPlaying());
    // Waits for the loader to finish; the coroutine then needs frames to resume, take the clip and
    // start it, hence the two steps.
    audio->clips().WaitIdle();
    Step(2);
    EXPECT_EQ(ClipName(active), "B");
    EXPECT_TRUE(active->isPlaying());
    EXPECT_TRUE(active->loop());
    Settle();
    EXPECT_EQ(active->volume(), 1.0f);
    EXPECT_EQ(player->activeClip(), "") << "a prepared clip is not the music asked for";
}

TEST_F(MusicPlayerTest, PrepareClipOfSomethingThatIsNotAudioPlaysSilence) {
    WriteFile(content / "Audio" / "Broken.ogg", "not a sound at all");
    player->StartCoroutine(player->PrepareCLip("Broken", 0.0f, true));
    audio->clips().WaitIdle();
    Step(3);
    EXPECT_EQ(ClipName(active), "(none)");
    EXPECT_FALSE(active->isPlaying());
}

TEST_F(MusicPlayerTest, AnUnwiredPlayerPlaysOnSourcesOfItsOwn) {
    // The step lets the destruction take effect. `active`, `buffer` and `player` belong to the
    // destroyed node, so the rest of the test uses `found` and its own sources.
    Destroy(&player->node());
    Step();
    MusicPlayer* found = MakeNode("Bare")->AddComponent<MusicPlayer>();
    found->Play("A");
    EXPECT_TRUE(log->ContainsSubstring("has no music sources wired"));
    auto sources = found->node().GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->group(), AudioGroup::Music);
    EXPECT_EQ(ClipName(sources[0]), "A");
    EXPECT_TRUE(sources[0]->isPlaying());
}

}  // namespace
