#pragma once
// The pan a profile adds to a new note: from the key, or the next value of the plug-in's
// random pan table, scaled and shifted by the profile. Audio thread (note on); it moves
// the profile's position in the random table.
#include "instruments/model/instr.h"

class vSampConfig;
struct WInst;

float NotePanOffset(vInstr::vProf& profile, const vSampConfig& tables, const WInst& voice);
