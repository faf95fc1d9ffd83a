// Wave data of a library folder read on first use. A note that finds a sample without data
// asks the reader for it (vSampleReads) and waits; the hub's worker reads it here. The
// file is read with the gate let go, so an editor that frees or deletes the sample
// meanwhile waits for no disk; the sample takes the data under the gate. The settings its
// file name carries were taken when the sample was listed: the read fills in the data and
// leaves the header as the user has edited it since.
#include "lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_image.h"

#include <mutex>

namespace {

using Gate = std::unique_lock<std::recursive_mutex>;

// The steps of one delayed load of a sample of an instance's library. `unlocked` runs a
// file read with the gate let go and tells whether the sample is still there after it.
template <class Unlocked>
bool LoadDelayed(const vSampler& owner, vSample& sample, Unlocked&& unlocked) {
    if (!sample.IsDelayed() || sample.filePath.IsEmpty()) return false;
    const AnsiString path = owner.ResolveLibraryPath(sample.filePath);
    vWaveImage image;
    bool read = false;
    if (!unlocked([&] { read = ReadWaveImage(path, 0, image); })) return false;
    if (!read) {
        // The stored path or the library's root may have changed meanwhile: the path they
        // give now is tried once more.
        const AnsiString renamed = owner.ResolveLibraryPath(sample.filePath);
        if (renamed == path) return false;
        if (!unlocked([&] { read = ReadWaveImage(renamed, 0, image); })) return false;
        if (!read) return false;
    }
    // Loaded meanwhile by another path (the editor): that data stays.
    if (!sample.IsDelayed()) return false;
    // The voices on the head play on into the data.
    if (!ContinueFromHead(sample, image)) InstallWaveImage(sample, image);
    return true;
}

// The instance whose library holds the sample: its stored path is relative to that
// instance's root.
vSampler* OwnerOf(const vSample& sample) {
    return sample.owner ? dynamic_cast<vSampler*>(sample.owner->owner) : nullptr;
}

}  // namespace

bool vSampler::LoadDelayedSample(vInstr& /*instr*/, vSample& sample) {
    const Gate gate(vSampleReads::Gate());
    // The worker reads this sample now, with the gate let go: it is the sample's one
    // loader. A sample only queued is loaded here; the worker then finds it loaded.
    if (sample.loadState.load(std::memory_order_acquire) == vSampleReads::kReading) return false;
    return LoadDelayed(*this, sample, [](auto&& read) {
        read();
        return true;
    });
}

int32_t vLibJoiner::ReadRequestedSamples() {
    int32_t loaded = 0;
    Gate gate(vSampleReads::Gate());
    while (vSample* sample = vSampleReads::Next()) {
        const vSampler* owner = OwnerOf(*sample);
        try {
            if (owner && LoadDelayed(*owner, *sample, [&](auto&& read) {
                    gate.unlock();
                    read();
                    gate.lock();
                    return !vSampleReads::Cancelled();
                }))
                ++loaded;
        } catch (...) {
            // A read that fails (no memory for the file's arrays) leaves the sample without
            // data: its notes end silently, and a later note asks again.
            if (!gate.owns_lock()) gate.lock();
        }
        vSampleReads::Finish();
    }
    return loaded;
}
