// Wave data of a library folder read on first use. The audio thread only marks what a
// note found without data; the reading happens here, on a non-audio thread.
#include "engine/lib_joiner.h"
#include "engine/tolvsampler.h"
#include "instruments/instr.h"
#include "instruments/instr_library.h"

#include <utility>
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
    // The stored paths of a library are relative to the root of the instance that owns
    // it: a linked instance's samples are read through that instance.
    std::vector<std::pair<vInstrLibrary*, vSampler*>> libraries{{ownLibrary.get(), this}};
    if (vInstrLibrary* active = activeLibrary.load(); active && active != ownLibrary.get()) {
        vLibJoiner* hub = GetLibJoiner();
        vSampler* owner = hub ? hub->FindById(bankHeader.linkId) : nullptr;
        if (owner && owner->ownLibrary.get() == active) libraries.emplace_back(active, owner);
    }
    int32_t loaded = 0;
    for (auto [library, owner] : libraries)
        for (vInstr* instr = library->instruments.First(); instr; instr = library->instruments.Next())
            for (int32_t i = 0; i < instr->samples.GetCount(); ++i) {
                vSample* sample = instr->samples[i];
                if (sample->TakeDataWanted() && owner->LoadDelayedSample(*instr, *sample)) ++loaded;
            }
    return loaded;
}
