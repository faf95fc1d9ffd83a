#include "sample_file.h"

#include "converter_extensions.h"
#include "platform/win/files/regular_file.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "storage/files/dfile.h"

bool IsSampleFileName(const AnsiString& path) { return LowerExtension(path) == "qdis"; }

vSample* LoadSampleFile(vInstr& instr, int32_t index, const AnsiString& path, vSample* sample) {
    // Opening a missing file would create it.
    if (!IsRegularFile(path.str())) return nullptr;
    dFile file;
    if (file.Assign(path) != 0) return nullptr;
    // The chunk's header names the sample.
    return instr.LoadWave(index, sample ? sample->GetName() : AnsiString(), &file, sample, 0);
}
