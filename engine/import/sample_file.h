#pragma once
// Sample files: a wave as the editor saves it (".qdis"), one sample chunk with its wave data
// and zones. The plug-in reads them itself; the converter is not asked.
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class vInstr;
class vSample;

// Whether the file name ends in the sample file extension, in any case.
bool IsSampleFileName(const AnsiString& path);
// Reads the sample file at path into slot index of instr: into sample, or a new sample when
// that is null (as vInstr::LoadWave reads a sample chunk). Null when no plain file is there or
// it holds no sample; a sample given keeps its name then.
vSample* LoadSampleFile(vInstr& instr, int32_t index, const AnsiString& path, vSample* sample);
