#include <iostream>
#include <string>

#include "app/GameApp.h"
#include "platform/store/CommandLine.h"

int main(int argc, char** argv) {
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
