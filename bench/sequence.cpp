// Cost of the lazy sequence chain against a hand-written loop over the same data.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "util/functional/F.h"
#include "util/functional/FunctionalExtensions.h"

namespace FE = tovrik::Functional::FunctionalExtensions;
namespace F = tovrik::Functional::F;

namespace {

// Counts up from 0, so Data(4) holds 0, 1, 2, 3.
std::vector<int> Data(std::size_t n) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

void HandLoop(benchmark::State& state) {
    const auto data = Data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        int sum = 0;
        for (int x : data) {
            // Must stay the same test and factor as in MapFilterSum, or the two times no longer
            // compare. With 65536 elements the sum is 1431677610, which fits a 32-bit int; twice
            // as many elements would overflow it.
            if (x % 3 == 0) sum += x * 2;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MapFilterSum(benchmark::State& state) {
    const auto data = Data(static_cast<std::size_t>(state.range(0)));
    // The chain is built once, outside the timing; each iteration enumerates it again.
    auto chain = FE::Map(FE::Filter(data, [](int x) { return x % 3 == 0; }), [](int x) { return x * 2; });
    for (auto _ : state) benchmark::DoNotOptimize(FE::Sum(chain));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SumOfVector(benchmark::State& state) {
    const auto data = Data(static_cast<std::size_t>(state.range(0)));
    // 0 to 65535 add up to 2147450880, just below the 32-bit int limit of 2147483647, so a larger
    // argument needs a wider sum.
    for (auto _ : state) benchmark::DoNotOptimize(FE::Sum(data));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ZipTakeLength(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    auto chain = FE::Take(FE::Zip(F::Range(n), F::Repeat(1)), n);
    for (auto _ : state) benchmark::DoNotOptimize(FE::Length(chain));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A short chain enumerated often: dominated by opening the cursors.
void OpenShortChain(benchmark::State& state) {
    const auto data = Data(4);
    auto chain = FE::Take(FE::Map(data, [](int x) { return x + 1; }), 2);
    for (auto _ : state) benchmark::DoNotOptimize(FE::Head(chain));
}

}  // namespace

// The same 65536 elements for the first four benchmarks keep their items per second comparable.
BENCHMARK(HandLoop)->Arg(1 << 16);
BENCHMARK(MapFilterSum)->Arg(1 << 16);
BENCHMARK(SumOfVector)->Arg(1 << 16);
BENCHMARK(ZipTakeLength)->Arg(1 << 16);
// Takes no Arg because its size is fixed inside; it must not read state.range.
BENCHMARK(OpenShortChain);
