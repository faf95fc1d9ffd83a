#pragma once
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"

// Reads the wave data of every sample of the instrument still waiting on disk, through the
// instance whose library folder holds it.
inline void LoadDelayedSamples(vSampler& sampler, vInstr& instr) {
    if (!instr.HasDelayedSamples()) return;
    vSampler& home = sampler.FolderHome(instr);
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) home.LoadDelayedSample(instr, *instr.samples[i]);
}
