// Wave data of a library folder read on first use. A note that finds a sample without data
// asks the reads for it (vSampleReads) and plays its head meanwhile; the hub's worker reads
// the file in pieces (sample_stream.h). The editor, which needs the whole data at once for
// a save, a copy or a drop, reads pieces of the same stream itself. The settings a file name
// carries were taken when the sample was listed: the read fills in the data and leaves the
// header as the user has edited it since.
#include "lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample_reads.h"

#include <thread>

namespace {

// The worker's pieces per round: about 4 MB, a few milliseconds from the disk's cache,
// after which it serves its windows, tasks and recorders again.
constexpr int32_t kPiecesPerRound = 8;
// How long the editor waits for a piece another thread reads before it gives up.
constexpr std::chrono::seconds kPiecePatience{20};

// The instance whose library holds the sample: its stored path is relative to that
// instance's root.
vSampler* OwnerOf(const vSample& sample) {
    return sample.owner ? dynamic_cast<vSampler*>(sample.owner->owner) : nullptr;
}

AnsiString PathOf(const vSample& sample) {
    const vSampler* owner = OwnerOf(sample);
    return owner && !sample.filePath.IsEmpty() ? owner->ResolveLibraryPath(sample.filePath) : AnsiString();
}

}  // namespace

bool vSampler::LoadDelayedSample(vInstr& /*instr*/, vSample& sample, vSampleReads::vWholeRead* outcome, int* error) {
    const vSampleReads::vWholeRead read = vSampleReads::ReadWhole(sample, PathOf, kPiecePatience, error);
    if (outcome) *outcome = read;
    return read == vSampleReads::vWholeRead::kRead;
}

vSampleReads::vServed vLibJoiner::ReadRequestedSamples(bool readAll) {
    if (!readAll) return vSampleReads::ServeStreams(kPiecesPerRound, PathOf);
    vSampleReads::vServed served;
    while ((served = vSampleReads::ServeStreams(kPiecesPerRound, PathOf, true)) != vSampleReads::vServed::kIdle) {
        // Pieces other threads read are left: their end is near.
        if (served == vSampleReads::vServed::kGateBusy) std::this_thread::yield();
    }
    return served;
}
