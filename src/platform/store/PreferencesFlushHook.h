#pragma once
#include "platform/core/Engine.h"

namespace platform {

// Commits the current preferences store at the end of every frame that changed it, so a killed
// process loses at most its last frame. A commit that failed (a full disk) is tried again at the
// end of the next frame that changes something. Register it with Engine::AddHooks.
class PreferencesFlushHook : public IFrameHooks {
public:
    void EndOfFrame() override;
};

}  // namespace platform
