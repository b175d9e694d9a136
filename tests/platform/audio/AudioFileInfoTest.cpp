/*
 * Checks that a sound's length can be had from its file's headers. Headers built byte by byte go
 * through AudioFileInfo::Parse, shipped OGG files go through AudioFileInfo::Read, and a looping
 * clip in a headless system shows that playback keeps time without the decoder ever starting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "AudioFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileInfo.h"
#include "platform/audio/AudioSource.h"
#include "support/Files.h"

using namespace platform;

namespace {

using files::ReadFile;

// Lowest byte first, as RIFF stores its numbers: 16 becomes the bytes 16, 0, 0, 0.
std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char((v >> (8 * i)) & 0xff);
    return s;
}

// A WAV header with the chunks given between "WAVE" and the samples.
std::string Wav(const std::string& before, uint32_t dataBytes, size_t present, uint16_t format = 1) {
    // The format is stereo, 16 bits, 22050 frames a second, so a frame takes 4 bytes and a second
    // 88200. `format` is written as one byte and a zero, so it must stay below 256. `dataBytes` is
    // what the header claims and `present` is how many bytes really follow; a file cut short has
    // fewer.
    std::string fmt = std::string("fmt ") + U32(16) + char(format) + '\0' + char(2) + '\0' + U32(22050) +
                      U32(22050 * 4) + char(4) + '\0' + char(16) + '\0';
    std::string body = "WAVE" + fmt + before + "data" + U32(dataBytes) + std::string(present, '\0');
    // The RIFF size counts what follows it, WAVE included, but not its own first eight bytes.
    return "RIFF" + U32(uint32_t(body.size())) + body;
}

struct Case {
    const char* what;
    std::string bytes;
    double seconds;  // < 0: refused
};

TEST(AudioFileInfo, HeadersGiveTheLengthOrARefusal) {
    // The size says 5 but six bytes follow, because RIFF pads chunks to an even length. A reader
    // that skipped only five would look for the next chunk one byte too early.
    const std::string list = std::string("LIST") + U32(5) + "abcde" + '\0';  // odd size, padded
    // 44100 frames at 22050 a second give 2 s, whatever the number of compressed bytes.
    const std::string fact = std::string("fact") + U32(4) + U32(44100);
    // For PCM the bytes present decide: 88200 claimed with 44100 there gives 0.5 s. The cut at 36
    // keeps the 12 bytes up to WAVE and the 24 of the format chunk, and drops the data chunk
    // whole.
    const Case cases[] = {
        {"PCM", Wav("", 88200, 88200), 1.0},
        {"PCM after an odd-sized chunk", Wav(list, 44100, 44100), 0.5},
        {"cut short: what is there", Wav("", 88200, 44100), 0.5},
        {"compressed with a frame count", Wav(fact, 1000, 1000, 0x11), 2.0},
        {"samples before the format", "RIFF" + U32(12) + "WAVEdata" + U32(0), -1},
        {"no samples", Wav("", 0, 0).substr(0, 36), -1},
        {"not RIFF WAVE", "RIFF" + U32(4) + "AVI ", -1},
        {"empty", "", -1},
        {"noise", std::string(600, '\x5a'), -1},
        {"OGG page without a stream header", std::string("OggS\0\x02", 6) + std::string(40, '\0'), -1},
    };
    for (const Case& c : cases) {
        AudioFileInfo info = AudioFileInfo::Parse(c.bytes, c.bytes, c.bytes.size());
        if (c.seconds < 0) {
            EXPECT_FALSE(info.ok()) << c.what;
        } else {
            ASSERT_TRUE(info.ok()) << c.what << ": " << info.error;
            EXPECT_NEAR(info.seconds, c.seconds, 1e-6) << c.what;
        }
    }
}

// The shipped music and effects, against the lengths their encoder wrote.
TEST(AudioFileInfo, ShippedOggLengthsComeFromTheLastPage) {
    const std::filesystem::path audio = std::filesystem::path(VELMORA_CONTENT_DIR) / "Audio";
    const std::pair<const char*, double> files[] = {
        {"morning_theme.ogg", 38.4}, {"tension_theme.ogg", 32.0}, {"page_turn.ogg", 0.5}, {"lock_click.ogg", 0.830023}};
    for (auto [name, seconds] : files) {
        AudioFileInfo info = AudioFileInfo::Read(audio / name);
        ASSERT_TRUE(info.ok()) << name << ": " << info.error;
        EXPECT_NEAR(info.seconds, seconds, 1e-3) << name;
        EXPECT_GT(info.sampleRate, 0) << name;
    }
    // A file cut short plays what it has.
    std::string bytes = ReadFile(audio / "morning_theme.ogg");
    // Half the bytes of a compressed file need not be half its time, so the length is only held
    // between a quarter and three quarters of 38.4 s, that is 9.6 to 28.8 s.
    std::string half = bytes.substr(0, bytes.size() / 2);
    AudioFileInfo cut = AudioFileInfo::Parse(half, half, half.size());
    ASSERT_TRUE(cut.ok()) << cut.error;
    EXPECT_GT(cut.seconds, 38.4 / 4);
    EXPECT_LT(cut.seconds, 38.4 * 3 / 4);
}

class HeadlessClips : public AudioFixture {};

TEST_F(HeadlessClips, PlayForTheirLengthWithoutEverDecoding) {
    std::filesystem::copy_file(std::filesystem::path(VELMORA_CONTENT_DIR) / "Audio" / "page_turn.ogg",
                               content / "Audio" / "Turn.ogg");
    auto clip = AudioClip::Load("Audio/Turn");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
    auto* source = MakeNode("Source")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    // 0.7 s is one whole pass of the 0.5 s clip and 0.2 s of the next.
    StepSeconds(0.7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 0.05f) << "looped once";
    // Read after loading and playing, so neither of them may have asked for the samples.
    EXPECT_EQ(clip->deviceSound(), nullptr);
    EXPECT_EQ(clip->decoding(), AudioClip::Decoding::NotStarted);
    EXPECT_EQ(audio->clips().decodingCount(), 0u);
}

}  // namespace
