// The interpolation kernels as the renderer calls them: through the selected kernel's
// function pointer, one call per output sample, the position advancing by a 32.32 step
// across a sample's data. Reported as time per output sample.
#include "engine/rendering/sinc_table.h"
#include "engine/rendering/std_res.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Output samples per iteration, and a sample long enough to keep them inside its data.
constexpr int kOutputSamples = 1024;
constexpr int kDataLength = 4096;
// A pitch a little above the original: 1.0594 (one semitone) in 32.32.
constexpr uint64_t kIncrement = 0x10F38F92Cull;

void Render(benchmark::State& state, const vKernel& kernel) {
    std::vector<float> data(kDataLength + kernel.taps);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    std::vector<float> out(kOutputSamples);

    for (auto _ : state) {
        uint64_t position = 0;
        for (int i = 0; i < kOutputSamples; ++i) {
            const float* window = data.data() + (position >> 32);
            out[i] += kernel.function(window, static_cast<uint32_t>(position));
            position += kIncrement;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Seconds per output sample (shown with its SI prefix: "2.1n" is 2.1 ns).
    state.counters["per_sample"] =
        benchmark::Counter(kOutputSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The kernel a mode selects (for the sinc, the one chosen for this processor).
void RenderWithKernel(benchmark::State& state) {
    vStdRes resampler;
    resampler.SetMode(static_cast<int32_t>(state.range(0)));
    Render(state, resampler.Kernel());
}

// The portable sinc, which processors without AVX2 and FMA run.
void RenderWithPortableSinc(benchmark::State& state) {
    vStdRes resampler;
    resampler.SetMode(3);
    vKernel portable = resampler.Kernel();
    portable.function = SincKernel;
    Render(state, portable);
}

}  // namespace

BENCHMARK(RenderWithKernel)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(RenderWithPortableSinc);
