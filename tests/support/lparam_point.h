#pragma once
// The lParam of a mouse message at client coordinates (x, y).
#include "platform/win/system/win_types.h"

namespace lparam_point {

inline LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace lparam_point
