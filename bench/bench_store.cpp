// Costs of the preferences store and the localization table.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PreferencesStore.h"

namespace {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in place, so it needs the string's
        // writable buffer. The path takes its own copy before the pattern goes out of scope.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code the removal reports failure without throwing a filesystem error,
        // which would end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One frame that changed ten keys, committed at its end.
void BM_CommitFrameOfTenChangedKeys(benchmark::State& state) {
    TempFolder folder;
    auto store = platform::PreferencesStore::Open(folder.path / "prefs.sqlite3");
    for (int i = 0; i < 200; ++i) store->SetInt("existing" + std::to_string(i), i);
    // The 200 older keys are committed before timing starts, so the first measured commit carries
    // only its own ten changes, made in a store that already has content.
    store->Commit();
    std::vector<std::string> keys;
    for (int i = 0; i < 10; ++i) keys.push_back("key" + std::to_string(i));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The ten keys split into four ints, three floats and three strings, with values taken
        // from the frame number so that they change between commits. In frame 2, key0 to key3
        // become 2 to 5, key4 to key6 become 1.0, and key7 to key9 hold {"end":2}.
        for (int i = 0; i < 4; ++i) store->SetInt(keys[i], frame + i);
        for (int i = 4; i < 7; ++i) store->SetFloat(keys[i], float(frame) * 0.5f);
        for (int i = 7; i < 10; ++i) store->SetString(keys[i], "{\"end\":" + std::to_string(frame) + "}");
        if (!store->Commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_CommitFrameOfTenChangedKeys);

void BM_OpenStoreOf1000Keys(benchmark::State& state) {
    TempFolder folder;
    const auto file = folder.path / "prefs.sqlite3";
    {
        // The inner block ends this store's life before the timed loop opens the same file.
        auto store = platform::PreferencesStore::Open(file);
        for (int i = 0; i < 1000; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'x'));
    }
    // The opened store is a temporary that dies at the end of the statement, so each iteration
    // times the release as well as the opening, and no two stores of the loop overlap.
    for (auto _ : state) benchmark::DoNotOptimize(platform::PreferencesStore::Open(file));
}
BENCHMARK(BM_OpenStoreOf1000Keys);

class LocalizationFixture {
public:
    LocalizationFixture() {
        std::filesystem::create_directories(folder.path / "Localization");
        std::ofstream out(folder.path / "Localization" / "Texts.csv", std::ios::binary);
        out << "Key,RU,EN,ES\n";
        for (int i = 0; i < 3000; ++i) {
            keys.push_back("UI_" + std::to_string(i));
            // The RU and EN texts contain a comma and must be quoted to remain one field, while
            // the ES text goes without quotes, so loading covers both forms.
            out << keys.back() << ",\"привет, мир " << i << "\",\"hello, world " << i << "\",ñandú " << i << "\n";
        }
        // Closing flushes the buffered rows, so a later load finds the whole table on disk.
        out.close();
        platform::ContentRoot::Set(folder.path);
    }
    // Members are built in declaration order, so the context exists before the constructor body
    // sets the content root.
    platform::RuntimeContext context;
    TempFolder folder;
    std::vector<std::string> keys;
};

void BM_Localize(benchmark::State& state) {
    LocalizationFixture f;
    platform::LocalizationTable::LoadTables("Localization");
    platform::LocalizationTable::SetCurrentLanguage("RU");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::LocalizationTable::Localize(f.keys[i]));
        // 7 and 3000 share no factor, so the walk visits every key once before it repeats: 0, 7,
        // up to 2996, then 3003 % 3000 = 3.
        i = (i + 7) % f.keys.size();
    }
}
BENCHMARK(BM_Localize);

void BM_LoadTableOf3000Keys(benchmark::State& state) {
    LocalizationFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        // It lives for one iteration and needs its content root set again. Timing has resumed by
        // the time it is destroyed, so its teardown is measured along with the load.
        platform::RuntimeContext run;  // a run with no table loaded yet
        platform::ContentRoot::Set(f.folder.path);
        state.ResumeTiming();
        if (!platform::LocalizationTable::LoadTables("Localization")) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadTableOf3000Keys);

}  // namespace

BENCHMARK_MAIN();
