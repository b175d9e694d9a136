#pragma once
// A copy of the shipped content whose story has `units` units: two books of five chapters, each
// chapter a tenth of the units, written the way the demo chapters are (parts of ten units
// inline in the chapter, two phrases per unit with keys, types and emotions, a background from
// the shared stage catalogue; every twentieth part a choice between two alternatives), with a
// row in all three languages for every key (a table per chapter). The stage data and the home's file are the shipped
// ones, so opening a chapter needs its own file and the shared ones.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StillStory.h"

namespace bench {

struct ScaleContent {
    std::filesystem::path root;
    std::string firstChapter;  // the first chapter of the first book
    std::vector<std::string> chapters;
};

namespace scale {

inline void Unit(std::string& s, std::ofstream& csv, const std::string& id, bool last) {
    const std::string k0 = id + "_0", k1 = id + "_1";
    csv << k0 << ",Часы в зале остановились в полночь (" << id << ").,The hall clock stopped at midnight (" << id
        << ").,El reloj del salón se paró a medianoche (" << id << ").\n";
    csv << k1 << ",Велмора считала ступени в темноте.,Velmora counted the steps in the dark.,Velmora contaba los "
                 "escalones a oscuras.\n";
    s += R"({"LocalizationKeys":[")" + k0 + R"(",")" + k1 + R"("],)";
    s += R"("Phrases":["The hall clock stopped at midnight.","Velmora counted the steps in the dark."],)";
    s += R"("_types":["Author","Thought"],"_emotions":["normal","anxiety"],"_character":"Velmora",)";
    s += R"("_bgData":"Book_1_Backgrounds","UnitBackground":"OP_attic","_showCharacterOnStart":true)";
    if (last) s += R"(,"_lastUnitInPart":true)";
    s += "}";
}

inline void Part(std::string& s, std::ofstream& csv, const std::string& prefix, const std::string& name, int& unit,
                 int units, const std::string& extra = "") {
    s += R"({"name":")" + name + R"(",)" + extra + R"("_units":[)";
    for (int i = 0; i < units; ++i) {
        if (i) s += ",";
        Unit(s, csv, prefix + std::to_string(unit++), i == units - 1);
    }
    s += "]}";
}

inline std::string Chapter(std::ofstream& csv, const std::string& name, const std::string& slot, int units) {
    const std::string prefix = name + "_";
    std::string s = R"({"StoryChapter":{")" + name + R"(":{"_book":")" + slot + R"(","_storyParts":[)";
    int unit = 0, part = 0;
    bool first = true;
    while (unit < units) {
        if (!first) s += ",";
        first = false;
        const std::string partName = prefix + "P" + std::to_string(part++);
        if (part % 20 == 0 && units - unit >= 11) {
            const std::string a = partName + "a", b = partName + "b";
            s += R"({"name":")" + partName + R"(","_variable":true,"_units":[{"type":"VariantUnit",)"
                 R"("LocalizationKeys":["SCALE_LEFT","SCALE_RIGHT"],"Phrases":["Left","Right"],"_nextParts":[")" +
                 a + R"(",")" + b + R"("],"_lastUnitInPart":true}]})";
            ++unit;
            s += ",";
            Part(s, csv, prefix, a, unit, 5);
            s += ",";
            Part(s, csv, prefix, b, unit, 5);
        } else {
            Part(s, csv, prefix, partName, unit, std::min(10, units - unit));
        }
    }
    return s + "]}}}";
}

}  // namespace scale

inline ScaleContent MakeScaleContent(const std::filesystem::path& root, int units) {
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
        if (entry.path().filename() != "Story.csv") fs::copy_file(entry.path(), root / "Localization" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "Books"))
        if (entry.path().extension() == ".png") fs::copy_file(entry.path(), root / "Books" / entry.path().filename());
    for (const char* file : {"Home.json", "Book_1_Stage.json"}) fs::copy_file(shipped / "Story" / file, root / "Story" / file);

    ScaleContent made{root, "", {}};
    std::ofstream csv(root / "Localization" / "Story.csv");
    csv << "Key,RU,EN,ES\nSCALE_LEFT,Налево,Left,Izquierda\nSCALE_RIGHT,Направо,Right,Derecha\n";
    std::string books = R"({"BookProgressData":{"P1":{"_key":"Book_1"},"P2":{"_key":"Book_2"}},"BookInformation":{)";
    constexpr int kBooks = 2, kChapters = 5;
    for (int b = 0; b < kBooks; ++b) {
        const std::string slot = "Book_" + std::to_string(b + 1);
        std::string list;
        for (int c = 0; c < kChapters; ++c) {
            const std::string name = "Scale_B" + std::to_string(b + 1) + "C" + std::to_string(c + 1);
            const int share = units / (kBooks * kChapters) + (b * kChapters + c < units % (kBooks * kChapters) ? 1 : 0);
            // A table per chapter: one for all would pass the size a content file may have.
            std::ofstream texts(root / "Localization" / (name + ".csv"));
            texts << "Key,RU,EN,ES\n";
            std::ofstream(root / "Story" / (name + ".json")) << scale::Chapter(texts, name, slot, share);
            made.chapters.push_back(name);
            list += (c ? ",\"" : "\"") + name + "\"";
        }
        books += std::string(b ? "," : "") + R"("Book)" + std::to_string(b + 1) + R"(":{"_bookName":"Book)" +
                 std::to_string(b + 1) + R"(","_bookSprite":"Books/Velmora_cover.png","_chapters":[)" + list +
                 R"(],"_startBuyedChapterNumber":0,"_isAvailable":true,"_bookProgressData":"P)" + std::to_string(b + 1) +
                 R"(","_loadingSprite":"Books/Velmora_loading.png","_nameKey":"BOOK_001","_descriptionKey":"BOOK_002",)"
                 R"("RU_EN_ESBookLabelSprites":["Books/Velmora_label_RU.png","Books/Velmora_label_EN.png",)"
                 R"("Books/Velmora_label_ES.png"]})";
    }
    std::ofstream(root / "Books" / "Books.json") << books << "}}";
    made.firstChapter = made.chapters.front();
    return made;
}

}  // namespace bench
