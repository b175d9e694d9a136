#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The user's data folder (preferences, analytics lines, crash reports, shared files).
class DataFolder {
public:
    static constexpr const char* kPreferencesFileName = "prefs.sqlite3";

    // First of: the explicit folder (the --data-dir flag), $VELMORA_DATA_DIR,
    // $XDG_DATA_HOME/velmora, ~/.local/share/velmora. The folder is created. Nothing (and an
    // error logged) when no folder can be named or created.
    static std::optional<std::filesystem::path> Resolve(std::string_view explicitFolder = {});
    static std::filesystem::path PreferencesFile(const std::filesystem::path& folder);
};

}  // namespace platform
