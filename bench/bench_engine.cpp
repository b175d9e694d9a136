// Cost of the frame loop: idle components, and creating/destroying nodes.
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

using namespace platform;

namespace {
class Idle : public Component {
protected:
    void Update() override { benchmark::DoNotOptimize(this); }
};

class Waiter : public Component {
protected:
    void Start() override { StartCoroutine(Loop()); }
    static Routine Loop() {
        for (;;) co_await WaitForSeconds(10);
    }
};

// ~1000 idle components on 100 roots of 10 children, as a busy screen might have.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    Engine engine;
    for (int r = 0; r < 100; ++r) {
        Node* root = CreateNode("root");
        for (int c = 0; c < 10; ++c) {
            Node* n = root->CreateChild("child");
            if (state.range(0)) n->AddComponent<Waiter>();
            else n->AddComponent<Idle>();
        }
    }
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(1)->ArgName("waitingRoutines");

// A node with a child and two components, created and destroyed each frame.
void BM_CreateAndDestroyNodes(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    Engine engine;
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            Node* n = CreateNode("spawned");
            n->AddComponent<Idle>();
            n->CreateChild("part")->AddComponent<Idle>();
            Destroy(n);
        }
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_CreateAndDestroyNodes)->Arg(1)->Arg(100);
}  // namespace

BENCHMARK_MAIN();
