#include "platform/store/LaterFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script fetches the package (web/velmora-web.js); a page without it has no later
// files to wait for. 0 ready, 1 fetching, 2 failed.
EM_JS(int, velmora_later_files, (), {
    return Module['velmoraWeb'] && Module['velmoraWeb'].fetchStage ? Module['velmoraWeb'].fetchStage() : 0;
});
EM_JS(double, velmora_later_progress, (), {
    return Module['velmoraWeb'] && Module['velmoraWeb'].stageProgress !== undefined ? Module['velmoraWeb'].stageProgress : 1;
});
#endif

namespace platform {

#ifdef __EMSCRIPTEN__
LaterFiles::State LaterFiles::Request() {
    switch (velmora_later_files()) {
        case 0: return State::Ready;
        case 1: return State::Fetching;
        default: return State::Failed;
    }
}
float LaterFiles::Progress() { return static_cast<float>(velmora_later_progress()); }
#else
LaterFiles::State LaterFiles::Request() { return State::Ready; }
float LaterFiles::Progress() { return 1.0f; }
#endif

}  // namespace platform
