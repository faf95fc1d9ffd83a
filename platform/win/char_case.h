#pragma once
// Letter case of Windows-1251 text, as the system's code page defines it (Latin and Cyrillic
// letters, Ё/ё and the other Cyrillic letters above 0x80), independent of the process locale.
#include "platform/win/win_types.h"

// Convert length bytes in place; returns the number of bytes processed.
DWORD CharLowerBuffA(LPSTR text, DWORD length);
DWORD CharUpperBuffA(LPSTR text, DWORD length);

namespace win_internal {
char LowerCase1251(char c);
char UpperCase1251(char c);
}  // namespace win_internal
