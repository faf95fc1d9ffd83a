// Wave data of a library folder read on first use. The audio thread only marks what a
// note found without data; the reading happens here, on a non-audio thread.
#include "engine/tolvsampler.h"
#include "instruments/instr.h"
#include "instruments/instr_library.h"

#include <vector>

bool vSampler::LoadDelayedSample(vInstr& instr, vSample& sample) {
    if (!sample.IsUnloaded() || sample.filePath.IsEmpty()) return false;
    const AnsiString stored = sample.filePath;
    const AnsiString path = ResolveLibraryPath(stored);
    // The load names the sample after its file; the name it had stays.
    const AnsiString name = sample.GetName();
    const bool loaded = instr.LoadWave(sample.header.index, path, nullptr, &sample, 0) != nullptr;
    sample.filePath = stored;
    sample.header.SetName(name);
    return loaded;
}

int32_t vSampler::LoadWantedSamples() {
    if (!sampleDataWanted.exchange(false, std::memory_order_acquire)) return 0;
    int32_t loaded = 0;
    std::vector<vInstrLibrary*> libraries{ownLibrary.get()};
    if (vInstrLibrary* active = activeLibrary.load(); active && active != ownLibrary.get()) libraries.push_back(active);
    for (vInstrLibrary* library : libraries)
        for (vInstr* instr = library->instruments.First(); instr; instr = library->instruments.Next())
            for (int32_t i = 0; i < instr->samples.GetCount(); ++i) {
                vSample* sample = instr->samples[i];
                if (sample->TakeDataWanted() && LoadDelayedSample(*instr, *sample)) ++loaded;
            }
    return loaded;
}
