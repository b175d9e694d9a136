// What the drawing shows must not move when the drawing is made cheaper: every screen, the
// heroine's idle loop at moments across one breath (with a blink), and every phrase of the
// first chapter played through (--phrase-shots) are drawn headless and compared, by a digest of
// their pixels, with the pictures recorded in data/pictures.txt.
//
// A deliberate change of the pictures (new art, a new layout) records them again:
//   VELMORA_RECORD_PICTURES=1 ctest -R PicturesUnchanged
// and the new file is committed with the change; look at the pictures first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "integration/VelmoraRun.h"
#include "platform/render/PixelImage.h"

namespace fs = std::filesystem;
using platform::PixelImage;

namespace {

const fs::path Recorded = fs::path(VELMORA_SOURCE_DIR) / "tests" / "integration" / "data" / "pictures.txt";

bool Recording() {
    const char* v = std::getenv("VELMORA_RECORD_PICTURES");
    return v && *v && *v != '0';
}

// FNV-1a over the size and the pixels.
std::string Digest(const PixelImage& p) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (int v : {p.width, p.height})
        for (int i = 0; i < 4; ++i) mix(uint8_t(v >> (8 * i)));
    for (uint8_t b : p.rgb) mix(b);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::map<std::string, std::string> ReadRecorded(const std::string& group) {
    std::map<std::string, std::string> out;
    std::ifstream in(Recorded);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string g, name, digest;
        if (fields >> g >> name >> digest && g == group) out[name] = digest;
    }
    return out;
}

// Replaces the group's lines in the file, keeping the others.
void WriteRecorded(const std::string& group, const std::map<std::string, std::string>& pictures) {
    std::string kept;
    {
        std::ifstream in(Recorded);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(group + " ", 0) != 0) kept += line + "\n";
    }
    fs::create_directories(Recorded.parent_path());
    std::ofstream out(Recorded);
    out << kept;
    for (const auto& [name, digest] : pictures) out << group << " " << name << " " << digest << "\n";
}

class PicturesUnchanged : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("velmora-pictures-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Compares (or records) a group of pictures by name.
    void Check(const std::string& group, const std::map<std::string, std::string>& drawn) {
        ASSERT_FALSE(drawn.empty());
        if (Recording()) {
            WriteRecorded(group, drawn);
            std::printf("recorded %zu pictures of %s into %s\n", drawn.size(), group.c_str(), Recorded.c_str());
            return;
        }
        const std::map<std::string, std::string> recorded = ReadRecorded(group);
        ASSERT_FALSE(recorded.empty()) << "nothing recorded for " << group << " in " << Recorded;
        for (const auto& [name, digest] : recorded) {
            auto it = drawn.find(name);
            if (it == drawn.end()) ADD_FAILURE() << group << " " << name << ": not drawn";
            else EXPECT_EQ(it->second, digest) << group << " " << name << " differs from the recorded picture";
        }
        for (const auto& [name, digest] : drawn)
            EXPECT_TRUE(recorded.count(name)) << group << " " << name << ": drawn but never recorded";
    }

    std::string Shot(std::vector<std::string> args, const std::string& tag, const fs::path& content = VELMORA_CONTENT_DIR) {
        const fs::path shot = scratch / (tag + ".png");
        args.insert(args.begin(), {"--headless", "--lang", "EN", "--seed", "7", "--data-dir", (scratch / tag).string(),
                                   "--screenshot", shot.string()});
        VelmoraRun run = RunVelmora(args, scratch / ("run-" + tag), "", content);
        EXPECT_EQ(run.status, 0) << tag << ": " << run.err;
        const PixelImage picture = PixelImage::LoadFile(shot);
        EXPECT_FALSE(picture.empty()) << tag;
        return Digest(picture);
    }

    fs::path scratch;
};

// The shipped content whose only chapter is a speech of the heroine over a fixed background,
// waiting for a tap: she stays on stage, breathing and blinking.
fs::path IdleContent(const fs::path& root) {
    fs::create_directories(root);
    const fs::path shipped = VELMORA_CONTENT_DIR;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "Story" || name == "Books") continue;
        fs::copy(entry.path(), root / name, fs::copy_options::recursive);
    }
    fs::create_directories(root / "Story");
    fs::create_directories(root / "Books");
    std::ofstream(root / "Localization" / "Idle.csv") << "Key,RU,EN,ES\n"
        << "IDLE_001,Кто оставил здесь эту лампу?,Who left this lamp here?,¿Quién dejó aquí esta lámpara?\n";
    std::ofstream(root / "Books" / "Books.json") << R"({
  "BookProgressData": { "Idle_Progress": { "_key": "Book_1" } },
  "BookInformation": { "Idle": {
    "_bookName": "Idle", "_chapters": ["Idle_Chapter"], "_startBuyedChapterNumber": 0,
    "_isAvailable": true, "_bookProgressData": "Idle_Progress", "_nameKey": "IDLE_001",
    "RU_EN_ESBookLabelSprites": ["Books/a.png", "Books/b.png", "Books/c.png"] } }
})";
    std::ofstream(root / "Story" / "Idle.json") << R"({
  "BackgroundsData": { "Idle_Backgrounds": { "_bg": ["OP_attic"] } },
  "StoryChapter": { "Idle_Chapter": { "_book": "Book_1", "_storyParts": [ {
    "name": "Idle_Part",
    "_units": [ {
      "LocalizationKeys": ["IDLE_001"], "Phrases": ["Who left this lamp here?"],
      "_types": ["Speech"], "_emotions": ["normal"], "_character": "Velmora",
      "_bgData": "Idle_Backgrounds", "UnitBackground": "OP_attic",
      "_showCharacterOnStart": true, "_lastUnitInPart": true } ] } ] } }
})";
    return root;
}

TEST_F(PicturesUnchanged, EveryScreen) {
    std::map<std::string, std::string> drawn;
    for (const char* screen :
         {"home", "settings", "reading", "shop", "debug", "wardrobe", "ingame-menu", "outfit-choice", "history"})
        drawn[screen] = Shot({"--frames", "240", "--at", screen}, screen);
    Check("screen", drawn);
}

// Game time is stepped evenly headless, so each moment is the same picture in every run.
TEST_F(PicturesUnchanged, TheHeroinesIdleLoop) {
    const fs::path content = IdleContent(scratch / "content");
    std::map<std::string, std::string> drawn;
    // Across a breath, in her blink, and in the next breath.
    for (const char* seconds : {"2", "2.5", "3.5", "4.5", "5.15", "6", "7.5"})
        drawn[std::string("at-") + seconds + "s"] =
            Shot({"--chapter", "Idle_Chapter", "--seconds", seconds}, std::string("idle-") + seconds, content);
    Check("idle", drawn);
}

TEST_F(PicturesUnchanged, EveryPhraseOfTheFirstChapter) {
    const fs::path shots = scratch / "shots";
    VelmoraRun run = RunVelmora({"--headless", "--lang", "EN", "--seed", "7", "--chapter", "Book_1_Chapter_1", "--autoplay",
                                 "--data-dir", (scratch / "data").string(), "--phrase-shots", shots.string()},
                                scratch / "run");
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> drawn;
    for (const auto& entry : fs::directory_iterator(shots))
        drawn[entry.path().stem().string()] = Digest(PixelImage::LoadFile(entry.path()));
    Check("phrase", drawn);
}

}  // namespace
