#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "content/StoryContentLoader.h"
#include "support/EngineFixture.h"

// An engine (with the engine fixture's preferences store, the one the game's code and the
// frame's commit use) and a content root of its own, where a test can write localization tables
// and content files.
class StoryFixture : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        std::filesystem::create_directories(tempDir / "content" / "Localization");
        platform::ContentRoot::Set(tempDir / "content");
    }

    void WriteContentFile(const std::string& name, const std::string& text) {
        std::filesystem::path path = tempDir / "content" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void UseTable(const std::string& csv, const std::string& language = "EN") {
        WriteContentFile("Localization/Test.csv", csv);
        ASSERT_TRUE(platform::LocalizationTable::LoadTables("Localization"));
        platform::LocalizationTable::SetCurrentLanguage(language);
    }
    // Loads one in-memory file; the test fails when it is refused.
    std::shared_ptr<const StoryContent> Load(const std::string& json) {
        StoryContentLoadResult result = StoryContentLoader::LoadSources({{"test.json", json}});
        EXPECT_TRUE(result.ok()) << result.ErrorText();
        return result.content;
    }
};
