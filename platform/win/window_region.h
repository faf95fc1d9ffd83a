#pragma once
// Window regions: stored per window so that tests and backends can read them; drawing is not
// shaped by them.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include "platform/win/gdi.h"

// The window takes the region (the caller no longer deletes it); null removes it. Returns 1
// on success, 0 for a window that does not exist.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into region; returns its kind, ERROR when it has none.
int GetWindowRgn(HWND window, HRGN region);
