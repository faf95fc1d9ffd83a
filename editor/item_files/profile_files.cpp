#include "profile_files.h"

#include <cstdio>

#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr_profile.h"
#include "storage/files/xfile.h"

int32_t WriteProfileFile(vInstr::vProf& profile, xFile& file) {
    // A file that holds nothing (as a safe save hands it) is written as it is.
    if (file.GetSize() > 0) file.ChSize(0);
    file.Seek(0, SEEK_SET);
    vChunkWriter<xFile> writer(file);
    return profile.SaveTo(writer);
}

bool ReadProfileFile(vInstr::vProf& profile, xFile& file) {
    if (!OpenStream(file, chunk_tag::kProfile)) return false;
    vObjReader reader(file);
    return profile.LoadFrom(reader) != 0;
}
