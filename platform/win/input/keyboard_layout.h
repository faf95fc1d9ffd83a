#pragma once
// Keyboard layouts. Switching the input language has no meaning for an editor inside a Linux
// host: the calls only keep an active layout name and record what was asked, so that a caller
// that switches around some work can be checked to switch back on every way out.
//
// Threads: the UI thread only.
#include <string>
#include <vector>

#include "platform/win/system/win_types.h"

struct HKL__;
using HKL = HKL__*;

constexpr int KL_NAMELENGTH = 9;
constexpr UINT KLF_ACTIVATE = 0x00000001;

// Writes the active layout's name (eight hex digits and a zero; "00000409" at the start).
BOOL GetKeyboardLayoutNameA(LPSTR name);
// A layout named by eight hex digits, made the active one with KLF_ACTIVATE; null for another
// name.
HKL LoadKeyboardLayoutA(LPCSTR name, UINT flags);

// The calls made so far, as "get 00000409" and "load 00000419 activate" (tests).
std::vector<std::string> KeyboardLayoutCalls();
// Forgets the calls and makes "00000409" the active layout again.
void ResetKeyboardLayoutForTests();
