#pragma once
// The bytes of a qx before its terminating zero, or "<none>" when it holds no text.
#include "foundation/qx.h"

#include <string>

inline std::string Text(const qx& s) { return s.count > 0 ? std::string(s.data, s.count - 1) : "<none>"; }
