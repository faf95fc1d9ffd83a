#include "folder_instr_save.h"

#include "delayed_samples.h"
#include "failed_load.h"
#include "item_file_save.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"

bool SaveInstrToItsFolder(vSampler& sampler, vInstr& instr) {
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i)
        if (vSampleReads::LastReadFailed(*instr.samples[i]) && !ReadDelayedSample(sampler, instr, *instr.samples[i]))
            return false;
    if (instr.HasDelayedSamples()) return false;
    // Unedited waves are not written, but the instrument file tells of them too: each must hold
    // its file. None is read here, as none is unread.
    if (!HoldTheirFiles(sampler, instr)) return false;
    vSampler::vLibraryFailure failure;
    bool saved = false;
    {
        const vReadsKeepPainting painting;
        saved = sampler.SaveInstrToFolder(instr, instr.wavesModified != 0, true, &failure);
    }
    if (saved) return true;
    if (failure.read == vSampleReads::vWholeRead::kRead) ReportFailedSave(failure.file, failure.error);
    else ReportFailedRead(failure.file, failure.read, failure.error);
    return false;
}
