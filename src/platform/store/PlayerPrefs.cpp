#include "platform/store/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"

namespace platform {

namespace {

PreferencesStore* g_current = nullptr;

// With no store open, values still behave within the run; nothing reaches a file.
PreferencesStore& Target() {
    if (g_current) return *g_current;
    static std::unique_ptr<PreferencesStore> fallback = [] {
        Log::Warning("PlayerPrefs: no preferences store is open; values are kept in memory for this run only");
        return PreferencesStore::OpenInMemory();
    }();
    return *fallback;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Target().SetInt(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Target().GetInt(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Target().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Target().GetFloat(key, defaultValue); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Target().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Target().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Target().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Target().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Target().DeleteAll(); }
void PlayerPrefs::Save() { Target().Commit(); }

PreferencesStore* PlayerPrefs::current() { return g_current; }
void PlayerPrefs::SetCurrent(PreferencesStore* store) { g_current = store; }

}  // namespace platform
