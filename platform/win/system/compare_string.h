#pragma once
// Win32's locale comparison of two 8-bit texts. Every locale compares by the library's one
// Windows-1251 order (platform/text/collation.h); the locale argument is not consulted.
#include "win_types.h"

using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD NORM_IGNORECASE = 0x00000001;

constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 for a null text or a count below -1.
// A count of -1 takes the text up to its closing zero. Flags other than NORM_IGNORECASE are
// ignored.
int CompareStringA(LCID locale, DWORD flags, LPCSTR text1, int count1, LPCSTR text2, int count2);
