/*
 * Prepares the engine, then the content root, then the audio system, and takes the audio system
 * down before the engine, so that it never outlives what it runs on. Tests write their sound files
 * under `content` with WriteWav or WriteFile and then load them by paths relative to that folder.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/store/ContentRoot.h"
#include "support/EngineFixture.h"
#include "support/Files.h"

// A headless engine with a headless audio system and a content root of its own (tempDir/content).
class AudioFixture : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        content = tempDir / "content";
        std::filesystem::create_directories(content / "Audio");
        // A failure here ends SetUp with `audio` still null. Googletest then skips the test body
        // but still calls TearDown, where resetting an empty pointer does nothing.
        ASSERT_TRUE(platform::ContentRoot::Set(content));
        audio = std::make_unique<platform::AudioSystem>(platform::AudioMode::Headless);
    }
    void TearDown() override {
        audio.reset();
        EngineFixture::TearDown();
    }

    // A 16-bit PCM WAV of `frames` frames of a quiet square wave.
    static void WriteWav(const std::filesystem::path& file, int rate, int channels, int frames) {
        auto u32 = [](std::ofstream& out, uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff)); };
        auto u16 = [](std::ofstream& out, uint16_t v) { out.put(char(v & 0xff)); out.put(char(v >> 8)); };
        const uint32_t dataBytes = uint32_t(frames) * uint32_t(channels) * 2;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        // The 36 is the header after the size field: 4 for WAVE, 24 for the format chunk and 8 for
        // the data chunk's name and size.
        out.write("RIFF", 4); u32(out, 36 + dataBytes); out.write("WAVE", 4);
        out.write("fmt ", 4); u32(out, 16); u16(out, 1); u16(out, uint16_t(channels));
        u32(out, uint32_t(rate)); u32(out, uint32_t(rate * channels * 2)); u16(out, uint16_t(channels * 2)); u16(out, 16);
        out.write("data", 4); u32(out, dataBytes);
        // The level flips every 20 samples between -1024 (0xfc00) and 1024 (0x0400). `i` counts
        // samples, so in stereo that is every 10 frames.
        for (int i = 0; i < frames * channels; ++i) u16(out, (i / 20) % 2 ? 0x0400 : 0xfc00);
    }
    void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        files::WriteFile(file, bytes);
    }

    std::filesystem::path content;
    std::unique_ptr<platform::AudioSystem> audio;
};
