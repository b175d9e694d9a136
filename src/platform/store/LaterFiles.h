#pragma once

namespace platform {

// Content files fetched after the start: in the browser the stage's pictures come in a package
// of their own when a chapter or the wardrobe first opens, so that the first frame waits only
// for home. Elsewhere every file is there from the start.
class LaterFiles {
public:
    enum class State { Ready, Fetching, Failed };
    // Asks for the files if nobody has yet (or again after a failed fetch) and tells where they are.
    static State Request();
    // How much of the fetch has arrived, from 0 to 1 (1 once ready).
    static float Progress();
};

}  // namespace platform
