// Reading a localization table with one long text: a row whose field is N bytes (quoted, with a
// comma, a doubled quote and a line break every kilobyte, as long texts are written), read by
// the same reader the game uses. Reading is linear when the time per megabyte stays flat from
// 1 MB to 100 MB (bytes_per_second stays level), and the fitted complexity is O(N).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/store/LocalizationTable.h"

namespace {

std::string Table(size_t fieldBytes) {
    std::string field;
    field.reserve(fieldBytes + fieldBytes / 512);
    const std::string chunk = std::string(1000, 'x') + ",\"\"\n" + std::string(19, 'y');
    while (field.size() < fieldBytes) field += chunk;
    field.resize(fieldBytes);
    // A doubled quote cut in half would end the field early.
    if (!field.empty() && field.back() == '"') field.back() = 'z';
    return "Key,RU,EN,ES\nLONG,\"" + field + "\",short,short\nNEXT,a,b,c\n";
}

void BM_LongCsvField(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const std::string text = Table(bytes);
    for (auto _ : state) {
        auto problem = platform::LocalizationTable::CheckTable(text, "Localization/Long.csv");
        if (problem) state.SkipWithError(problem->ToString().c_str());
        benchmark::DoNotOptimize(problem);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LongCsvField)->Arg(1)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
