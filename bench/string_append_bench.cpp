// Appending to a string: n appends of a short line, timed per append. Linear growth shows
// as a time per append that stays flat from 1,000 to 100,000 appends.
#include "foundation/qx.h"

#include <benchmark/benchmark.h>

namespace {

void Appends(benchmark::State& state) {
    const int64_t n = state.range(0);
    for (auto _ : state) {
        qx text;
        for (int64_t i = 0; i < n; ++i) text += "a line of an included file\r\n";
        benchmark::DoNotOptimize(text.data);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(Appends)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
