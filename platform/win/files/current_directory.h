#pragma once
// The process's current folder as Win32 reports and changes it. Texts are the system's
// (Windows-1251); the folder comes back as its absolute Linux path, and a folder given may
// use "\" or "/" and differ from the disk in letter case (the path layer resolves it).
#include "platform/win/system/win_types.h"

// Copies the folder and a closing zero into buffer and returns its length without the zero;
// when size is too small, copies nothing and returns the size needed with the zero. 0 on
// failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// FALSE for a null or empty path or a folder that cannot be entered.
BOOL SetCurrentDirectoryA(LPCSTR path);
