#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class PreferencesStore;

// The game's preferences store, reached statically. Backed by the current PreferencesStore
// (the app opens one in the data folder; tests use a temporary one). Writes are kept in memory
// and committed atomically by Save() and at the end of every frame that changed something.
class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    static PreferencesStore* current();
    static void SetCurrent(PreferencesStore* store);  // null detaches
};

}  // namespace platform
