// One input read as a localization table: the CSV reader and every rule of the table.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Csv.h"
#include "platform/store/LocalizationTable.h"

namespace {
const bool kQuiet = [] {
    platform::Log::SetEchoEnabled(false);
    return true;
}();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::Csv::Row> rows;
    if (auto error = platform::Csv::Parse(text, rows)) {
        // A refused text gives no rows, and a line inside it.
        if (!rows.empty() || error->line == 0) __builtin_trap();
    } else {
        size_t last = 0;
        for (const auto& row : rows) {
            if (row.line <= last && last != 0) __builtin_trap();  // rows come in order of their lines
            last = row.line;
        }
    }
    auto problem = platform::LocalizationTable::CheckTable(text, "Localization/Fuzz.csv");
    if (problem && (problem->file != "Localization/Fuzz.csv" || problem->message.empty())) __builtin_trap();
    return 0;
}
