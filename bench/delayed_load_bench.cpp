// How long a library sample's first use waits for its wave file: the read of a 32-bit float
// WAVE file of 1 MB and of 20 MB into a sample without data, as the delayed load does it.
#include "instruments/model/instr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

std::string WriteWave(int32_t bytes) {
    const int32_t frames = bytes / 4;
    vInstr source;
    vSample* sample = new vSample();
    sample->leftChannel = new vArray<float>();
    sample->leftChannel->Resize(frames + 2 * vSample::kGuardCount);
    for (int32_t i = 0; i < sample->leftChannel->count; ++i)
        sample->leftChannel->data[i] = static_cast<float>(std::sin(0.01 * i));
    sample->PrepareData(vSample::kGuardCount);
    source.AddSample(sample);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("brovanta-delayed-" + std::to_string(bytes) + ".wav")).string();
    sample->SaveWave(path.c_str());
    return path;
}

void FirstUse(benchmark::State& state) {
    const std::string path = WriteWave(static_cast<int32_t>(state.range(0)) << 20);
    vInstr instr;
    vSample* sample = instr.LoadWave(0, path.c_str(), nullptr, nullptr, vInstr::kReadNothing);
    for (auto _ : state) {
        instr.LoadWave(0, path.c_str(), nullptr, sample, 0);
        state.PauseTiming();
        instr.UnloadSample(sample);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(FirstUse)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
