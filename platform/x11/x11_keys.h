#pragma once
// Keys of the X server as the window messages see them: the virtual-key code of a keysym
// (one table), and the Windows-1251 text a key types.
//
// Threads: any.
#include <string>

// The virtual-key code of a keysym, 0 for a key the system has no code for. Letters answer
// for both cases, digits and the grave key for their unshifted keysym.
int VirtualKeyOfKeysym(unsigned long keysym);
// The generic key's side (VK_LSHIFT …) for a modifier keysym, else 0.
int SideKeyOfKeysym(unsigned long keysym);
// The Windows-1251 text of a key press: the bytes XLookupString gave (Latin-1), else the
// character of the keysym itself (Cyrillic and Unicode keysyms). Characters the code page
// lacks become '?'.
std::string Cp1251TextOfKey(unsigned long keysym, const char* lookedUp, int length);
