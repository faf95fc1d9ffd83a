// How long the first note of a library sample waits: from the note on to the first block
// with sound, for a sample of 1 MB and of 20 MB (32-bit float WAVE files) that no note has
// played since the folder was listed. The blocks follow one another as fast as they render,
// but the plug-in's clock moves on by each block's length, as a host playing in real time
// shows it: the note plays the head read with the listing while the hub's worker reads the
// file.
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 256;
constexpr int32_t kKey = 60;

// A library folder with one instrument of one sine sample of that many bytes.
fs::path MakeLibrary(const fs::path& top, int64_t bytes) {
    const fs::path folder = top / "lib" / "a.grp" / "00.i";
    fs::create_directories(folder);
    vInstr source;
    auto* sample = new vSample();
    const auto frames = static_cast<int32_t>(bytes / 4);
    sample->leftChannel = new vArray<float>();
    sample->leftChannel->Resize(frames + 2 * vSample::kGuardCount);
    for (int32_t i = 0; i < sample->leftChannel->count; ++i)
        sample->leftChannel->data[i] = 0.5f * static_cast<float>(std::sin(0.05 * i));
    sample->PrepareData(vSample::kGuardCount);
    source.AddSample(sample);
    sample->SaveWave((folder / "tone,'C-0'-'G-10',0-127,'C-5'.wav").string().c_str());
    return top / "lib";
}

class Instance {
public:
    explicit Instance(int64_t bytes) {
        std::string folder = (fs::temp_directory_path() / "first_note_bench.XXXXXX").string();
        if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
        top = folder;
        setenv("XDG_CONFIG_HOME", top.c_str(), 1);
        const fs::path library = MakeLibrary(top, bytes);
        sampler = std::make_unique<vSampler>();
        sampler->pace.SetClock([](void* clock) { return *static_cast<int64_t*>(clock); }, &clockNanos);
        sampler->setSampleRate(static_cast<float>(kRate));
        sampler->setBlockSize(kBlock);
        sampler->resume();
        std::strcpy(sampler->pathBlock.path, library.string().c_str());
        sampler->LoadStartupPath();
        root = AnsiString(library.string().c_str());
        for (auto& output : outputs) output.resize(kBlock);
        for (auto& output : outputs) pointers.push_back(output.data());
    }
    ~Instance() {
        sampler.reset();
        fs::remove_all(top);
    }

    void Midi(uint8_t status, uint8_t velocity) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = kKey;
        event.midiData[2] = static_cast<char>(velocity);
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        sampler->processEvents(&list);
    }
    // One block; whether output 0 has sound.
    bool Block() {
        sampler->processReplacing(nullptr, pointers.data(), kBlock);
        clockNanos += int64_t{1000000000} * kBlock / kRate;
        for (const float v : outputs[0])
            if (v != 0.0f) return true;
        return false;
    }

    // The folder listed anew: its sample as no note has played it.
    void List() {
        GetLibJoiner()->WaitForWorker();
        sampler->LoadLibraryFolder(root);
    }

    int64_t clockNanos = 0;
    std::unique_ptr<vSampler> sampler;
    AnsiString root;

private:
    fs::path top;
    std::vector<std::vector<float>> outputs{static_cast<size_t>(vSampler::kOutputCount)};
    std::vector<float*> pointers;
};

void FirstNote(benchmark::State& state) {
    Instance instance(state.range(0) << 20);
    int64_t blocks = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        instance.Midi(0x90, 100);
        int32_t waited = 1;
        while (!instance.Block()) ++waited;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        blocks += waited;
        // Not measured: the note ends and the folder is listed anew.
        instance.Midi(0x80, 0);
        for (int32_t i = 0; i < 4; ++i) instance.Block();
        instance.List();
    }
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
}

}  // namespace

// A fixed count: each listing anew waits for the worker to finish the previous read.
BENCHMARK(FirstNote)->Arg(1)->Arg(20)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
