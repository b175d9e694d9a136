#ifdef __EMSCRIPTEN__
#include "platform/store/WebStorage.h"

#include <emscripten.h>

// The page's script keeps its state in Module.velmoraWeb; without it (a page that did not
// include the script) the folder is plain memory and nothing is copied.
EM_JS(void, velmora_request_sync, (), {
    if (Module['velmoraWeb']) Module['velmoraWeb'].syncSaves();
});
EM_JS(int, velmora_owns_saves, (), {
    return Module['velmoraWeb'] && Module['velmoraWeb'].ownsSaves ? 1 : 0;
});
EM_JS(int, velmora_mounted, (), {
    return Module['velmoraWeb'] && Module['velmoraWeb'].mounted ? 1 : 0;
});

namespace platform {

void WebStorage::RequestSync() { velmora_request_sync(); }
bool WebStorage::OwnsSaves() { return velmora_owns_saves() != 0; }
bool WebStorage::Mounted() { return velmora_mounted() != 0; }

}  // namespace platform

#endif
