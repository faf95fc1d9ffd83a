#pragma once
// Writing into the registry below a key path that may not exist yet.
//
// Threads: the caller's; ForceRegistryValue may show a modal message box.
#include "foundation/qx.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/win/system/registry.h"

// The most levels a path may have; a longer path is refused.
constexpr int kMaxRegPathLevels = 32;

// Creates or opens every level of the "\"-separated path below root (empty levels are kept,
// a "\" inside quotes does not separate) and returns the last level's key, open for
// setting values and creating subkeys; the caller closes it. Null for an empty path, a
// path of too many levels or a level that fails; the levels made before it stay.
HKEY ForceRegPath(qx& path, HKEY root);
// Stores data with its terminating zero as the value valueName of path under
// HKEY_LOCAL_MACHINE; a failure is shown to the user ("Inst error"). Always true.
bool ForceRegistryValue(const AnsiString& path, const AnsiString& valueName, const AnsiString& data,
                        unsigned long valueType);
