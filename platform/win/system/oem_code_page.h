#pragma once
// The OEM code page of a Russian Windows system (code page 866) against its ANSI code
// page (Windows-1251). A character that the target code page lacks becomes '?'.
#include "win_types.h"

// Convert length bytes from source into destination (which may be the same buffer);
// true unless either pointer is null.
BOOL OemToCharBuffA(LPCSTR source, LPSTR destination, DWORD length);
BOOL CharToOemBuffA(LPCSTR source, LPSTR destination, DWORD length);
