#pragma once
// Letter case of Windows-1251 text (the system's code page), independent of the process locale.
#include "win_types.h"

// Convert length bytes in place; returns the number of bytes processed.
DWORD CharLowerBuffA(LPSTR text, DWORD length);
DWORD CharUpperBuffA(LPSTR text, DWORD length);
