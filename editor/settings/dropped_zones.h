#pragma once
// What a save to a library folder cannot keep of a wave: the folder's wave file holds a wave's
// first zone only (its loop), so every other zone of the wave is gone once the library is read
// again.
#include <set>

#include "platform/vcl/core/ansi_string.h"

class vInstr;

// One line per wave of these instruments that has zones besides its first, naming the
// instrument, the wave and those zones as the wave editor numbers them, under a line that says
// they are not kept; empty when every wave keeps all its zones.
AnsiString ZonesTheSaveDrops(const std::set<const vInstr*>& instruments);
