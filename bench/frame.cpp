// One frame of the loop with 10,000 active components and 1,000 running routines.
#include <benchmark/benchmark.h>
#include "bench/Headless.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
class Spinner : public Component {
public:
    // Does next to nothing, so the frame time is mostly the engine's cost of calling it.
    void Update() override { angle += Time::deltaTime(); }
    float angle = 0;
};

class Waiter : public Component {};

// The suspended routine keeps a reference to n, so the counter must outlive it; the benchmarks
// hold it in a local that lasts past Shutdown. The loop has no exit, so a routine ends only when
// it is stopped from outside.
Routine Tick(int& n) {
    while (true) {
        ++n;
        co_await NextFrame{};
    }
}
}  // namespace

static void BM_Frame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    if (!tovrik::bench::StartHeadless(state)) return;
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    int ticks = 0;
    // Ten components share an object, so 10000 makes 1000 objects. A count that is not a multiple
    // of ten is rounded down.
    for (int i = 0; i < components / 10; ++i) {
        auto* go = GameObject::Create("g");
        for (int k = 0; k < 10; ++k) go->AddComponent<Spinner>();
    }
    for (int i = 0; i < routines; ++i) GameObject::Create("w")->AddComponent<Waiter>()->StartCoroutine(Tick(ticks));
    // One untimed frame keeps first-frame work out of the measurement.
    Engine::Get().RunFrame();
    for (auto _ : state) Engine::Get().RunFrame();
    benchmark::DoNotOptimize(ticks);
    Engine::Get().Shutdown();
}
BENCHMARK(BM_Frame)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

// Destroying N objects, each running a routine, in one frame: the cost grows with N, not N².
static void BM_DestroyObjectsWithRoutines(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    if (!tovrik::bench::StartHeadless(state)) return;
    const int n = static_cast<int>(state.range(0));
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* root = GameObject::Create("root");
        // Hanging all the objects under one root lets a single Destroy call take them down
        // together.
        for (int i = 0; i < n; ++i) GameObject::Create("w", root->transform())->AddComponent<Waiter>()->StartCoroutine(Tick(ticks));
        Engine::Get().RunFrame();
        state.ResumeTiming();
        // The call and the frame after it are both timed, so the cost is counted in whichever of
        // the two it falls.
        Object::Destroy(root);
        Engine::Get().RunFrame();
    }
    // Gives Complexity() the N for fitting a growth curve over the three sizes.
    state.SetComplexityN(n);
    benchmark::DoNotOptimize(ticks);
    Engine::Get().Shutdown();
}
BENCHMARK(BM_DestroyObjectsWithRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
