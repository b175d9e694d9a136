#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/CommandLine.h"
#include "platform/store/ContentRoot.h"
#include "tools/ToolCommands.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The folder the game itself would play when none is named.
std::filesystem::path DefaultContent() {
    platform::RuntimeContext context;
    std::filesystem::path folder = platform::ContentRoot::Get();
#ifdef VELMORA_SOURCE_CONTENT
    if (folder.empty()) folder = VELMORA_SOURCE_CONTENT;
#endif
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && ToolCommands::IsCommand(argv[1]))
        return ToolCommands::Run(argc, argv, DefaultContent(), std::cout, std::cerr);
    // `velmora --content DIR <subcommand> ...` names the folder before the subcommand.
    if (argc > 3 && std::string_view(argv[1]) == "--content" && ToolCommands::IsCommand(argv[3])) {
        std::vector<const char*> args = {argv[0], argv[3], argv[1], argv[2]};
        for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
        return ToolCommands::Run(static_cast<int>(args.size()), args.data(), DefaultContent(), std::cout, std::cerr);
    }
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
        std::cout << platform::LaunchHelpText() << "\n" << ToolCommands::HelpText();
        return 0;
    }
    if (!options) {
        std::cerr << "velmora: " << error << "\n";
        return 2;
    }
    GameApp app(*options);
    return app.Run();
}
