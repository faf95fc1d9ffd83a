// The program chunk: the instrument of the current program with its samples, as a host keeps
// it in a preset or a project, whatever has been played. A library folder's waves not read yet
// are read whole for it, as the editor's Save to disk reads them; a wave that does not hold its
// file's present content (its read ended early or failed, or the file changed on disk since) is
// carried as its file holds it now, read whole afresh, so that the preset sounds as the library
// does; never as if its part were the whole. A wave read whole before whose file does not read
// whole now is carried as it is rather than without frames.
#include "tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample_file_copy.h"
#include "instruments/samples/sample_reads.h"

#include <map>
#include <memory>
#include <mutex>

int32_t vSampler::SaveProgramToFile(vInstr& instr, xFile& file) {
    vSampler& home = FolderHome(instr);
    // No read's data comes in meanwhile: what each wave was asked is what is written.
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    std::map<const vSample*, std::unique_ptr<vSample>> standIns;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        vSample& sample = *instr.samples[i];
        vSampleReads::vWholeRead read = vSampleReads::vWholeRead::kRead;
        // A wave that names no file, or whose file is no wave, is carried as it is.
        if (home.LoadDelayedSample(instr, sample, &read) || read == vSampleReads::vWholeRead::kNotRead) continue;
        std::unique_ptr<vSample> standIn = SampleAsItsFileHolds(sample, home.ResolveLibraryPath(sample.filePath));
        // A file that does not read whole now leaves a wave read whole before as it is: an
        // earlier content of its file is still the wave, where no frames would be none.
        if (!standIn->IsDelayed() || sample.fileRead.frames != vFramesSource::kFile) standIns[&sample] = std::move(standIn);
    }
    return instr.SaveToFile(file, [&standIns](vSample& sample) -> vSample& {
        const auto standIn = standIns.find(&sample);
        return standIn == standIns.end() ? sample : *standIn->second;
    });
}
