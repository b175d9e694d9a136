#include <iostream>
#include <string>

#include "app/GameApp.h"
#include "platform/store/CommandLine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures are big and come and go with scenes. A fixed threshold keeps each in its
    // own mapping, so a freed one goes back to the system; the default one rises after the
    // first big free and leaves later pictures stranded in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::string error;
    bool helpShown = false;
    auto options = platform::ParseLaunchOptions(argc, argv, error, helpShown);
    if (helpShown) {
        std::cout << platform::LaunchHelpText();
        return 0;
    }
    if (!options) {
        std::cerr << "velmora: " << error << "\n";
        return 2;
    }
    GameApp app(*options);
    return app.Run();
}
