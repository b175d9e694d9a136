/*
 * Picks the data folder from a fixed order of sources, creates it and returns its absolute path.
 * The first source that names a folder is final: if that folder cannot be created, Resolve fails
 * instead of trying the next one.
 */
#include "platform/store/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/store/WebStorage.h"
#endif

namespace platform {

namespace {

// Unset and empty variables both give an empty path, which Resolve passes over; an empty path is
// not absolute either, so the XDG test covers it.
std::filesystem::path Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

// A browser has no home folder; the page's script mounts this one from lasting storage.
std::filesystem::path BrowserFolder() {
#ifdef __EMSCRIPTEN__
    return WebStorage::kDataFolder;
#else
    return {};
#endif
}

}  // namespace

std::optional<std::filesystem::path> DataFolder::Resolve(std::string_view explicitFolder) {
    std::filesystem::path folder;
    if (!explicitFolder.empty()) {
        folder = std::filesystem::path(explicitFolder);
    } else if (auto dir = Env("VELMORA_DATA_DIR"); !dir.empty()) {
        folder = dir;
    } else if (auto web = BrowserFolder(); !web.empty()) {
        folder = web;
    } else if (auto xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) {
        // Relative values are invalid for this variable and are ignored.
        folder = xdg / "velmora";
    } else if (auto home = Env("HOME"); !home.empty()) {
        folder = home / ".local" / "share" / "velmora";
    } else {
        Log::Error("DataFolder: no data folder: set --data-dir, VELMORA_DATA_DIR or HOME");
        return std::nullopt;
    }

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The path can turn out not to be a folder without any error code, so the reason is appended
    // only when there is one.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        Log::Error("DataFolder: cannot create " + folder.string() + (ec ? ": " + ec.message() : ""));
        return std::nullopt;
    }
    auto absolute = std::filesystem::absolute(folder, ec);
    // Normalizing works on the text alone: "/a/x/../b" becomes "/a/b" without links being
    // resolved.
    return ec ? folder : absolute.lexically_normal();
}

std::filesystem::path DataFolder::PreferencesFile(const std::filesystem::path& folder) {
    return folder / kPreferencesFileName;
}

}  // namespace platform
