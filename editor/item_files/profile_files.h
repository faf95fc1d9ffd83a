#pragma once
// A profile as a file of its own: one profile chunk (tag 3) with its five curves.
#include "instruments/model/instr.h"

class xFile;

// Empties the file and writes the profile from its start; the profile writer's result.
int32_t WriteProfileFile(vInstr::vProf& profile, xFile& file);
// Reads the profile chunk at the file's start into the profile. False, with the profile
// as it was, for a file of fewer than 8 bytes, a first chunk of another kind, or a
// damaged chunk.
bool ReadProfileFile(vInstr::vProf& profile, xFile& file);
