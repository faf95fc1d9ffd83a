// Voices rendered through the real block path: N held notes of a looped sample with the
// 4-point cubic kernel, mono or stereo, without filter or with either filter, at 44.1 and
// 48 kHz, in host blocks of 64 to 1024 frames, all five curves running (curves 5) or only
// the filter's two (curves 2). Reports nanoseconds per voice and output sample
// ("per_voice_sample") and the share of one core that real time needs ("core"). With
// grouped 0 the voices that would render side by side render one after another.
#include "voice_render_setup.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using voice_render_bench::Filter;
using voice_render_bench::HeldNotes;
using voice_render_bench::Setup;

void RenderVoices(benchmark::State& state) {
    Setup setup;
    setup.voices = static_cast<int32_t>(state.range(0));
    setup.channels = static_cast<int32_t>(state.range(1));
    setup.filter = static_cast<Filter>(state.range(2));
    setup.rate = static_cast<int32_t>(state.range(3));
    setup.block = static_cast<int32_t>(state.range(4));
    constexpr int64_t kFilterCurvesOnly = 2;
    setup.mixCurves = state.range(5) != kFilterCurvesOnly;
    std::optional<voice_render_bench::OneAfterAnother> ungrouped;
    if (state.range(6) == 0) ungrouped.emplace();
    HeldNotes notes(setup);
    if (notes.SoundingVoices() != setup.voices) {
        state.SkipWithError("not every note sounds");
        return;
    }
    for (auto _ : state) notes.Block();
    if (notes.SoundingVoices() != setup.voices) state.SkipWithError("notes ended while measured");

    const double voiceSamples = static_cast<double>(setup.voices) * setup.block;
    const double blockSeconds = static_cast<double>(setup.block) / setup.rate;
    state.counters["per_voice_sample"] =
        benchmark::Counter(voiceSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core"] =
        benchmark::Counter(blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Configurations(benchmark::internal::Benchmark* b) {
    b->ArgNames({"voices", "channels", "filter", "rate", "block", "curves", "grouped"});
    for (int64_t voices : {64, 256, 1024})
        for (int64_t channels : {1, 2})
            for (int64_t filter : {0, 1, 2})
                for (int64_t rate : {44100, 48000}) b->Args({voices, channels, filter, rate, 1024, 5, 1});
    // Block sizes and the filter's curves alone, on the configuration of the bar (mono,
    // cubic, 2Pole, 48 kHz), with the voices side by side and one after another.
    for (int64_t grouped : {1, 0}) {
        for (int64_t block : {64, 128, 256, 512}) b->Args({1024, 1, 1, 48000, block, 5, grouped});
        b->Args({1024, 1, 1, 48000, 1024, 2, grouped});
    }
    // The reference load without filter in the bar's blocks, as the other synthesizer renders it.
    b->Args({1024, 1, 0, 48000, 64, 5, 1});
}

}  // namespace

BENCHMARK(RenderVoices)->Apply(Configurations)->Unit(benchmark::kMicrosecond);
