#pragma once
// A mouse message's position argument: x in the low word, y in the high one.
#include "platform/win/system/win_types.h"

inline LPARAM At(int x, int y) { return static_cast<LPARAM>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }
