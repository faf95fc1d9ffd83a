// What reading a head of each sample costs the listing of a library folder: the listing of
// 1,000 samples (ten instruments of 100 one-second 32-bit float WAVE files), the share of
// it that reads the heads, and the memory the heads hold; and the memory 1,000 heads of
// longer samples hold, whose keys reach two or three octaves over their root.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kInstruments = 10;
constexpr int32_t kSamplesPerInstrument = 100;
constexpr int32_t kFrames = 44100;

struct Library {
    Library() {
        std::string folder = (fs::temp_directory_path() / "library_listing_bench.XXXXXX").string();
        if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
        top = folder;
        setenv("XDG_CONFIG_HOME", top.c_str(), 1);
        vInstr source;
        auto* sample = new vSample();
        sample->leftChannel = new vArray<float>();
        sample->leftChannel->Resize(kFrames + 2 * vSample::kGuardCount);
        for (int32_t i = 0; i < sample->leftChannel->count; ++i)
            sample->leftChannel->data[i] = 0.5f * static_cast<float>(std::sin(0.05 * i));
        sample->PrepareData(vSample::kGuardCount);
        source.AddSample(sample);
        for (int32_t instr = 0; instr < kInstruments; ++instr) {
            char name[8];
            std::snprintf(name, sizeof name, "%02d.i", instr);
            const fs::path folder = top / "lib" / "a.grp" / name;
            fs::create_directories(folder);
            for (int32_t s = 0; s < kSamplesPerInstrument; ++s) {
                const fs::path file = folder / ("tone" + std::to_string(s) + ",'C-0'-'G-10',0-127,'C-5'.wav");
                sample->SaveWave(file.string().c_str());
                files.push_back(file.string());
            }
        }
        sampler = std::make_unique<vSampler>();
        sampler->diskLibrary = true;
    }
    ~Library() {
        sampler.reset();
        fs::remove_all(top);
    }
    AnsiString Root() const { return AnsiString((top / "lib").string().c_str()); }

    fs::path top;
    std::vector<std::string> files;
    std::unique_ptr<vSampler> sampler;
};

Library& Shared() {
    static Library library;
    return library;
}

// The whole listing, heads included; the memory the heads hold once it is done.
void ListLibrary(benchmark::State& state) {
    Library& library = Shared();
    for (auto _ : state) library.sampler->LoadLibraryFolder(library.Root());
    int64_t bytes = 0, samples = 0;
    for (int32_t program = 0; program < kInstruments; ++program) {
        vInstr* instr = library.sampler->ownLibrary->GetInstr(0, program);
        for (int32_t i = 0; instr && i < instr->samples.GetCount(); ++i) {
            const vSampleHead* head = instr->samples[i]->head;
            if (!head) continue;
            ++samples;
            for (const auto* array : {head->left.get(), head->right.get()})
                if (array) bytes += static_cast<int64_t>(array->count) * static_cast<int64_t>(sizeof(float));
            bytes += static_cast<int64_t>(sizeof(vSampleHead));
        }
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["head_bytes"] = static_cast<double>(bytes);
}

// The share of the listing that reads the heads: the same reads alone.
void ReadHeads(benchmark::State& state) {
    Library& library = Shared();
    for (auto _ : state)
        for (const std::string& file : library.files) {
            vSample sample;
            benchmark::DoNotOptimize(ReadSampleHead(sample, AnsiString(file.c_str())));
        }
}

// The memory the heads of 1,000 samples hold: 1,000 heads read from one 16-bit mono file of
// 3 s whose keys reach `state.range(0)` semitones over its root (the wheel's bend added).
void HeadMemory(benchmark::State& state) {
    Library& library = Shared();
    const auto reach = static_cast<int32_t>(state.range(0));
    const fs::path file = library.top / ("long" + std::to_string(reach) + ".wav");
    {
        vSample source;
        source.header.channels = 1;
        source.leftChannel = new vArray<float>();
        source.leftChannel->Resize(3 * kFrames + 2 * vSample::kGuardCount);
        for (int32_t i = 0; i < source.leftChannel->count; ++i)
            source.leftChannel->data[i] = 0.5f * static_cast<float>(std::sin(0.05 * i));
        source.PrepareData(vSample::kGuardCount);
        source.SaveWave(file.string().c_str());
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<vSample>> samples;
        bytes = 0;
        for (int32_t i = 0; i < kInstruments * kSamplesPerInstrument; ++i) {
            auto sample = std::make_unique<vSample>();
            sample->header.keyHigh = static_cast<uint8_t>(sample->header.GetBaseNote() + reach - vSampleHead::kBendSemitones);
            ReadSampleHead(*sample, AnsiString(file.string().c_str()));
            if (const vSampleHead* head = sample->PublishedHead())
                bytes += static_cast<int64_t>(head->left->count) * static_cast<int64_t>(sizeof(float));
            samples.push_back(std::move(sample));
        }
    }
    state.counters["head_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(ListLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadHeads)->Unit(benchmark::kMillisecond);
BENCHMARK(HeadMemory)->Arg(vSampleHead::kLeastSemitones)->Arg(vSampleHead::kMostSemitones)->Unit(benchmark::kMillisecond);
