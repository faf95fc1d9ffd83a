#pragma once
// Window surfaces: every top-level window draws on one 32-bit surface of its size; its child
// windows draw into it at their offset. GetDC gives a DC onto that surface with its origin at
// the window's client top-left, clipped to the window and its ancestors; a window that is not
// shown (or lies in one that is not) draws nothing on the surface of a shown top-level window.
//
// Threads: a window's DC is taken and painted on the thread that owns the window: the UI
// thread for the editor's (platform/THREADS.md).
#include <cstdint>

#include "platform/win/gdi/gdi.h"
#include "windows_model.h"

HDC GetDC(HWND window);
// DCX_INTERSECTRGN: a window's DC that reaches only the part of it inside clip (client
// coordinates), also selected as its clip region; releasing it shows only that part anew.
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
// Ends a DC from GetDC or GetDCEx; 1 when it was that window's DC, else 0.
int ReleaseDC(HWND window, HDC dc);

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
// A DC clipped to the window's pending update, which is then validated; EndPaint releases it.
// The caret stays off the window's surface from one to the other. The DC does not leave out the
// child windows: those under the update are invalidated there, to paint after their parent.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// GetDC calls made so far in this process (the cell view takes one per outermost paint).
int GetDCCallCount();

// The pixels of a top-level window's surface, for a backend to show: rows of 0x00RRGGBB.
// False when the window has no surface yet.
struct WindowPixels {
    const uint32_t* data;
    int width;
    int height;
    int strideBytes;
};
bool GetWindowSurfacePixels(HWND topLevel, WindowPixels* pixels);
