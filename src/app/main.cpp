#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "platform/core/RuntimeContext.h"
#include "platform/render/Application.h"
#include "platform/store/CommandLine.h"
#include "platform/store/ContentRoot.h"
#include "scenes/AtScreens.h"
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

// The end of a run that never reached the frame loop. A page's program ends through the
// runtime, so the page hears of the status.
int Ended(int status) {
#ifdef __EMSCRIPTEN__
    platform::Application::EndBrowserProgram(status);
#endif
    return status;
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
    AtScreens::GiveToCommandLine();
    auto options = platform::ParseLaunchOptions(argc, argv, error, helpShown);
    if (helpShown) {
        std::cout << platform::LaunchHelpText() << "\n" << ToolCommands::HelpText();
        return Ended(0);
    }
    if (!options) {
        std::cerr << "velmora: " << error << "\n";
        return Ended(2);
    }
#ifdef __EMSCRIPTEN__
    // The page's frame loop outlives main: the game lives on until the run is over, then the
    // program ends with its status (the page hears of it through Module.onExit).
    auto* app = new GameApp(*options);
    app->RunInBrowser([app](int status) {
        delete app;
        platform::Application::EndBrowserProgram(status);
    });
    return 0;
#else
    GameApp app(*options);
    return app.Run();
#endif
}
