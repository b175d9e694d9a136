/*
 * Copies the table's names, in row order, into owned strings the platform layer takes over.
 */
#include "scenes/AtScreens.h"

#include <string>
#include <vector>

#include "platform/store/CommandLine.h"

void AtScreens::GiveToCommandLine() {
    std::vector<std::string> names;
    for (const AtScreen& screen : All) names.emplace_back(screen.name);
    platform::SetLaunchScreens(std::move(names));
}
