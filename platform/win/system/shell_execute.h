#pragma once
// Opening an address (a web page, a document) with the desktop's own program: the address is
// handed to xdg-open as its one argument, by a direct start, never through a shell.
//
// Threads: any but the audio thread. Nothing is waited for.
#include "win_types.h"

// Results below 33 are failures.
constexpr INT SE_ERR_FNF = 2;
constexpr INT SE_ERR_NOASSOC = 31;

// With the verb "open" (or none), opens file, a Windows-1251 address. When file names the
// shell's file browser ("explorer", "explorer.exe"), the address is parameters instead, as a
// second attempt asks. 33 when the opener was started; SE_ERR_FNF for an empty address, one
// beginning with '-' (the opener would read it as an option) or an opener that cannot start;
// SE_ERR_NOASSOC for another verb or a program with parameters. The window, folder and show
// mode do not matter here.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);

// Test hook: the program that opens addresses in place of xdg-open (empty: xdg-open again).
void SetAddressOpenerForTests(const char* program);
