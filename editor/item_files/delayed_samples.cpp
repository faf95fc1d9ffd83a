#include "delayed_samples.h"

#include "failed_load.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "platform/win/windows/message_pump.h"

#include <chrono>
#include <mutex>

namespace {

// How often the windows are painted while a wave is read: often enough that the editor does
// not look stuck, seldom enough to cost the read little.
constexpr std::chrono::milliseconds kPaintEvery{40};

// Between the pieces of a read: the thread's windows show what is exposed or changed (the
// first time at once, then at most every kPaintEvery); input waits for the next idle pass.
std::function<void()> KeepPainting() {
    return [last = std::chrono::steady_clock::time_point()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        if (last != std::chrono::steady_clock::time_point() && now - last < kPaintEvery) return;
        RunPaintStep();
        last = std::chrono::steady_clock::now();
    };
}

}  // namespace

vReadsKeepPainting::vReadsKeepPainting() : between_(KeepPainting()) {}

bool ReadDelayedSample(vSampler& sampler, vInstr& instr, vSample& sample) {
    vSampler& home = sampler.FolderHome(instr);
    AnsiString file;
    vSampleReads::vWholeRead outcome = vSampleReads::vWholeRead::kNotRead;
    int error = 0;
    {
        // The hub's worker fills samples under the gate; a read it has under way is finished
        // here with it. Between pieces the gate is let go: the worker starts the reads of notes
        // played meanwhile, and the windows keep painting. A sample that names no file has no
        // data anywhere to wait for.
        const vReadsKeepPainting painting;
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        if (!sample.IsDelayed() || sample.filePath.IsEmpty() || home.LoadDelayedSample(instr, sample, &outcome, &error))
            return true;
        file = home.ResolveLibraryPath(sample.filePath);
    }
    // The box waits for the user with the gate let go: notes go on reading meanwhile.
    ReportFailedRead(file, outcome, error);
    return false;
}

bool ReadDelayedSamples(vSampler& sampler, vInstr& instr) {
    if (!instr.HasDelayedSamples()) return true;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i)
        if (!ReadDelayedSample(sampler, instr, *instr.samples[i])) return false;
    return true;
}
