#include "platform/store/Random.h"

#include <random>

#include "platform/core/RuntimeContext.h"

namespace platform {

namespace {

// mt19937's output is fixed by the standard; the distributions are not, so they are ours.
struct RandomState {
    std::mt19937 engine{std::random_device{}()};
};

std::mt19937& Engine() { return RuntimeContext::State<RandomState>().engine; }

// Uniform in [0, b) without modulo bias; b < 2^32 covers every int range.
uint32_t Below(uint32_t b) {
    if (b <= 1) return 0;
    uint32_t limit = uint32_t(-b) % b;  // 2^32 mod b: values below it would bias
    for (;;) {
        uint64_t m = uint64_t(Engine()()) * b;
        if (uint32_t(m) >= limit) return uint32_t(m >> 32);
    }
}

}  // namespace

void Random::Seed(uint64_t seed) {
    std::seed_seq seq{uint32_t(seed), uint32_t(seed >> 32)};
    Engine().seed(seq);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(min));
    return int(int64_t(min) + int64_t(Below(span)));
}

float Random::Value01() {
    // 24 random bits over 2^24 - 1 steps: both ends are reachable.
    return float(Engine()() >> 8) / float(0xFFFFFF);
}

float Random::Range(float min, float max) {
    float t = Value01();
    float v = min + (max - min) * t;
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace platform
