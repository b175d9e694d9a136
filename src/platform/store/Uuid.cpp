/*
 * Builds a UUID from 128 random bits, overwriting the version and variant bits before writing it
 * as hex. One engine, seeded on the first call, serves the whole process.
 */
#include "platform/store/Uuid.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace platform {

std::string Uuid::NewV4() {
    // Its own generator: ids stay unique across runs even when the game's random is seeded.
    static std::mutex mutex;
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    uint64_t hi, lo;
    {
        // Each draw changes the engine's state, so threads must take turns; formatting needs no
        // lock.
        std::lock_guard lock(mutex);
        hi = engine();
        lo = engine();
    }
    hi = (hi & ~uint64_t(0xF000)) | uint64_t(0x4000);              // version 4
    lo = (lo & ~(uint64_t(0xC) << 60)) | (uint64_t(0x8) << 60);    // variant 10xx

    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    // Writes count nibbles from fromNibble downwards, nibble 15 being the highest: put(hi, 7, 4)
    // writes bits 31 to 16.
    auto put = [&](uint64_t v, int fromNibble, int count) {
        for (int i = fromNibble; i > fromNibble - count; --i) out += kHex[(v >> (i * 4)) & 0xF];
    };
    put(hi, 15, 8);
    out += '-';
    put(hi, 7, 4);
    out += '-';
    put(hi, 3, 4);
    out += '-';
    put(lo, 15, 4);
    out += '-';
    put(lo, 11, 12);
    return out;
}

}  // namespace platform
