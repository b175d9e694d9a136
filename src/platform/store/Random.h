#pragma once
#include <cstdint>

namespace platform {

// The game's random numbers: one generator per RuntimeContext, seeded from the device unless
// Seed() (the --seed flag) fixes it; the same seed gives the same sequence on every platform.
// Main thread.
class Random {
public:
    static void Seed(uint64_t seed);
    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in [min, max] (either order).
    static float Range(float min, float max);
    // A float in [0, 1].
    static float Value01();
};

}  // namespace platform
