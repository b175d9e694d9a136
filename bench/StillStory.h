#pragma once
// A copy of the shipped content whose only book is one chapter on a still screen: a fixed
// background and the heroine's speech, phrase after phrase, each waiting for a tap. Without
// her on stage nothing moves by itself, so what a frame costs there is the cost of the
// change; with her, her idle animation runs all the time.
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

constexpr const char* StillChapter = "Still_Chapter";

inline std::filesystem::path ShippedContent() {
    return VELMORA_CONTENT_DIR;
}

inline std::filesystem::path MakeStillStory(const std::filesystem::path& root, bool heroineOnStage, int phrases = 40) {
    namespace fs = std::filesystem;
    fs::remove_all(root);
    for (const char* dir : {"Story", "Books", "Localization"}) fs::create_directories(root / dir);
    const fs::path shipped = ShippedContent();
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "Story" || name == "Books" || name == "Localization") continue;
        fs::copy(entry.path(), root / name, fs::copy_options::recursive);
    }
    for (const auto& entry : fs::directory_iterator(shipped / "Localization"))
        fs::copy_file(entry.path(), root / "Localization" / entry.path().filename());
    std::ofstream csv(root / "Localization" / "Still.csv");
    csv << "Key,RU,EN,ES\n";
    std::string keys, texts, types, emotions;
    for (int i = 0; i < phrases; ++i) {
        const std::string key = "STILL_" + std::to_string(i);
        csv << key << ",Фраза номер " << i << " — кто оставил здесь эту лампу?,Phrase " << i
            << ": who left this lamp here and why is it still warm?,Frase " << i << ": ¿quién dejó aquí esta lámpara?\n";
        const char* sep = i ? ", " : "";
        keys += sep + ("\"" + key + "\"");
        texts += sep + ("\"Phrase " + std::to_string(i) + "\"");
        types += std::string(sep) + "\"Speech\"";
        emotions += std::string(sep) + "\"normal\"";
    }
    std::ofstream(root / "Books" / "Books.json") << R"({
  "BookProgressData": { "Still_Progress": { "_key": "Book_1" } },
  "BookInformation": { "Still": {
    "_bookName": "Still", "_chapters": [")" << StillChapter << R"("], "_startBuyedChapterNumber": 0,
    "_isAvailable": true, "_bookProgressData": "Still_Progress", "_nameKey": "STILL_0",
    "RU_EN_ESBookLabelSprites": ["Books/a.png", "Books/b.png", "Books/c.png"] } }
})";
    std::ofstream(root / "Story" / "Still.json") << R"({
  "BackgroundsData": { "Still_Backgrounds": { "_bg": ["OP_attic"] } },
  "StoryChapter": { ")" << StillChapter << R"(": { "_book": "Book_1", "_storyParts": [ {
    "name": "Still_Part",
    "_units": [ {
      "LocalizationKeys": [)" << keys << R"(], "Phrases": [)" << texts << R"(],
      "_types": [)" << types << R"(], "_emotions": [)" << emotions << R"(], "_character": "Velmora",
      "_bgData": "Still_Backgrounds", "UnitBackground": "OP_attic",
      "_showCharacterOnStart": )" << (heroineOnStage ? "true" : "false") << R"(, "_lastUnitInPart": true } ] } ] } }
})";
    return root;
}

}  // namespace bench
