#pragma once
// Dynamic modules over the dynamic loader. As in Win32, a module handle is the address at
// which the module is mapped, so a module has one handle however it was found.
//
// Texts: file names given and returned are the system's texts (Windows-1251). LoadLibraryA
// takes "\" or "/" as separators, finds a file whose name differs only in letter case, and
// loads the ".so" of the same stem from the same folder for a name ending in ".dll"; a bare
// name without a folder is searched for on the loader's usual paths. GetModuleFileNameA gives
// the absolute Linux path (with "/") converted to Windows-1251; characters the code page
// lacks come back as '?'.
#include "win_types.h"

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// Null when the module cannot be found or loaded. Loading a module twice gives the same handle
// and needs two FreeLibrary calls.
HMODULE LoadLibraryA(LPCSTR fileName);
// The exported symbol of that name, or null (also for ordinals, which have no meaning here).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// FALSE for a handle this process did not load or has freed as often as it loaded it.
BOOL FreeLibrary(HMODULE module);

// The module's file; a null handle is the program itself. Copies at most size - 1 bytes and a
// terminating zero; returns the length copied, or size when the name was cut, or 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// A module already loaded in the process, found by its file name, without a new reference; a
// null name is the program itself. A bare name matches the file name of any loaded module
// regardless of case ("name" stands for "name.dll", and ".dll" for ".so" as in LoadLibraryA);
// a name with a folder must lead to the module's own file. Null when none matches.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// Only with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS: the module that holds the address given in
// moduleName. Without GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT the module is kept loaded
// until a matching FreeLibrary.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module);

// The module this layer is linked into: the plug-in module in a host, the program in a test.
HMODULE ThisModuleHandle();
