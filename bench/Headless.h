#pragma once
// The engine as the benchmarks run it: no window, no sound device, a fixed frame time.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"

namespace tovrik::bench {

// Starts the engine headless; on failure the benchmark is skipped with the reason.
inline bool StartHeadless(benchmark::State& state, const std::string& storage = {}) {
    engine::EngineOptions options;
    options.video = "null";
    options.audio = "null";
    options.fixedDt = 1.0 / 60.0;
    if (!storage.empty()) options.storage = storage;
    std::string error;
    if (engine::Engine::Get().Init(options, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

}  // namespace tovrik::bench
