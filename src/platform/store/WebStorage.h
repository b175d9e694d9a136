#pragma once
#ifdef __EMSCRIPTEN__

namespace platform {

// The browser's lasting storage behind the data folder. The page's script (web/velmora-web.js)
// mounts the folder from IndexedDB and fills it before the game starts; the game hands back
// what changed through RequestSync().
class WebStorage {
public:
    // The data folder in the browser; the page's script mounts the same path.
    static constexpr const char* kDataFolder = "/velmora-data";

    // Copies the folder back to IndexedDB soon, after the current call has returned. Requests
    // made while a copy runs are joined into one more copy after it. Does nothing in a tab that
    // does not own the saves.
    static void RequestSync();
    // Whether this tab owns the saves: false while another tab of the game plays from them.
    static bool OwnsSaves();
    // Whether the folder was filled from IndexedDB (false: the page's script did not mount it,
    // so nothing written there lasts).
    static bool Mounted();
};

}  // namespace platform

#endif
