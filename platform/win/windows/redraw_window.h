#pragma once
// RedrawWindow over the window model, and the redraw switch of WM_SETREDRAW.
//
// Threads: the UI thread only.
#include "platform/win/gdi/gdi.h"
#include "windows_model.h"

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
// Invalidates (or validates) rect of the window (null: all of it; a region counts by its
// bounding rectangle), with RDW_ALLCHILDREN also the parts of its descendants under it;
// RDW_UPDATENOW then paints what is pending at once. A window whose redraw is switched off
// (WM_SETREDRAW with FALSE, handled by DefWindowProcA) and its descendants keep their updates
// and are not painted until it is switched on again, which itself paints nothing.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
