#pragma once
#include <cstdint>

namespace platform {

// The engine's clocks, read through the current Engine. Game time is scaled by timeScale;
// unscaled ("real") time is not. In fixed-step mode both advance by the step each frame.
class Time {
public:
    static float deltaTime();          // game seconds of this frame
    static float unscaledDeltaTime();  // real seconds of this frame
    static double time();              // game seconds since start
    static double unscaledTime();      // real seconds since start
    static double realtimeSinceStartup() { return unscaledTime(); }
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();      // frames completed before this one
};

}  // namespace platform
