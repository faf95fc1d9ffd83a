#pragma once
// Window regions: a window with a region is only that shape. Its DCs draw inside the region
// (and inside those of its ancestors), and pointer input outside it goes to what lies below.
// Coordinates are the window's own, from its top-left corner.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include <vector>

#include "platform/win/gdi/gdi.h"

// The window takes the region (the caller no longer deletes it); null removes it. With redraw,
// a shown window and the part of its parent beneath it are repainted. Returns 1 on success, 0
// for a window that does not exist.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into region; returns its kind, ERROR when it has none.
int GetWindowRgn(HWND window, HRGN region);
// The rectangles of the window's region; false when it has none.
bool WindowRegionRects(HWND window, std::vector<RECT>* rects);
// Whether a point of the window lies in its region (any point does without one).
bool InWindowRegion(HWND window, POINT point);
