#pragma once
// VELMORA_BENCH_QUICK set (bench/run-all.sh --quick): every benchmark runs once with the fewest
// iterations, to show it still runs, not what it measures.
#include <cstdint>
#include <cstdlib>

namespace bench {

inline bool Quick() {
    const char* quick = std::getenv("VELMORA_BENCH_QUICK");
    return quick && *quick && *quick != '0';
}
inline int64_t Iterations(int64_t measured) { return Quick() ? 2 : measured; }

}  // namespace bench
