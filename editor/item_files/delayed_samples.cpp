#include "delayed_samples.h"

#include "failed_load.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"

#include <mutex>

bool ReadDelayedSample(vSampler& sampler, vInstr& instr, vSample& sample) {
    vSampler& home = sampler.FolderHome(instr);
    AnsiString file;
    vSampleReads::vWholeRead outcome = vSampleReads::vWholeRead::kNotRead;
    {
        // The hub's worker fills samples under the gate; a read it has under way is finished
        // here with it. A sample that names no file has no data anywhere to wait for.
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        if (!sample.IsDelayed() || sample.filePath.IsEmpty() || home.LoadDelayedSample(instr, sample, &outcome))
            return true;
        file = home.ResolveLibraryPath(sample.filePath);
    }
    // The box waits for the user with the gate let go: notes go on reading meanwhile.
    ReportFailedRead(file, outcome);
    return false;
}

bool ReadDelayedSamples(vSampler& sampler, vInstr& instr) {
    if (!instr.HasDelayedSamples()) return true;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i)
        if (!ReadDelayedSample(sampler, instr, *instr.samples[i])) return false;
    return true;
}
