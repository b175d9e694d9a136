// What `velmora explore` spends on one path of the demo book: the whole book played from home
// by the game itself (StoryRunner), one path per iteration, the content loaded once. Paths are
// taken in turn from every combination the book offers, so the figure is their mean.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "scenes/GameContent.h"
#include "StillStory.h"
#include "tools/StoryRunner.h"

namespace {

void BM_ExplorePath(benchmark::State& state) {
    using namespace platform;
    RuntimeContext context;
    Log::SetEchoEnabled(false);
    auto store = PreferencesStore::OpenInMemory();
    PlayerPrefs::SetCurrent(store.get());
    ContentRoot::Set(bench::ShippedContent());
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    if (!content) {
        state.SkipWithError("the shipped content does not load");
        return;
    }
    const BookInformation* book = content->books().Books().front().get();
    StoryRunner runner(content);
    // The demo's choices offer two, two, two, three and four options: walk them like an odometer.
    std::vector<int> picks = {0, 0, 0, 0, 0};
    const std::vector<int> options = {2, 2, 2, 3, 4};
    bool cameHome = true;
    for (auto _ : state) {
        StoryRunner::Run run = runner.Play(book, {}, picks);
        cameHome = cameHome && (run.cameHome || !run.stuckAt.empty());
        for (size_t i = picks.size(); i-- > 0;) {
            if (++picks[i] < options[i]) break;
            picks[i] = 0;
        }
    }
    if (!cameHome) state.SkipWithError("a path neither came home nor said where it got stuck");
    PlayerPrefs::SetCurrent(nullptr);
}
BENCHMARK(BM_ExplorePath)->Unit(benchmark::kMillisecond)->Iterations(96);

}  // namespace

BENCHMARK_MAIN();
