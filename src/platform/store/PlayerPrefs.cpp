/*
 * Forwards the static preference calls to one PreferencesStore chosen by Target(): the store set
 * with SetCurrent, or else an in-memory one made on first need. Both are remembered per
 * RuntimeContext.
 */
#include "platform/store/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/PreferencesStore.h"

namespace platform {

namespace {

struct PrefsState {
    // Not owned: the store has to be detached with SetCurrent before it is destroyed.
    PreferencesStore* current = nullptr;
    std::unique_ptr<PreferencesStore> fallback;
};

PrefsState& S() { return RuntimeContext::State<PrefsState>(); }

// With no store open, values still behave within the run; nothing reaches a file.
PreferencesStore& Target() {
    PrefsState& s = S();
    // A store set later takes over at once, but values already in the fallback are not carried
    // across; they show again when that store is detached.
    if (s.current) return *s.current;
    if (!s.fallback) {
        Log::Warning("PlayerPrefs: no preferences store is open; values are kept in memory for this run only");
        s.fallback = PreferencesStore::OpenInMemory();
    }
    return *s.fallback;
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

// Null when no store is set; the in-memory fallback is not reported here.
PreferencesStore* PlayerPrefs::current() { return S().current; }
void PlayerPrefs::SetCurrent(PreferencesStore* store) { S().current = store; }

}  // namespace platform
