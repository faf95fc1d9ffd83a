#pragma once
// Display texts of the loop types and the zone phases (zone list, phase display).
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

// "No loop", or an empty text with blankForNone, for loop type 0.
AnsiString GetLoopTypeName(int32_t loopType, bool blankForNone);
AnsiString GetZonePhaseName(int32_t phase);
