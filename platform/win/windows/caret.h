#pragma once
// The caret: one per process, owned by the window that created it last, as Win32 keeps one per
// thread. It starts hidden; HideCaret and ShowCaret nest (shown while no hide is outstanding).
// While shown it blinks: its rectangle is inverted on the window's surface, and inverted back,
// every blink time on the UI clock (timers run from the message pump). Painting the window
// (BeginPaint … EndPaint) takes it off the surface meanwhile. The blink time is per process
// here (530 ms until set).
//
// Threads: the UI thread only.
#include "platform/win/gdi/gdi.h"
#include "windows_model.h"

// bitmap: null for a solid caret, (HBITMAP)1 for a grey one (drawn solid here); any other
// bitmap gives the size when width or height is 0. A width or height of 0 is 1 pixel.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// Client coordinates of the caret's window.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// Null means the caret's own window; another window's call fails.
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL SetCaretBlinkTime(UINT milliseconds);
UINT GetCaretBlinkTime();

// What tests read of the caret.
struct CaretState {
    HWND window;        // null: no caret
    RECT rect;          // client coordinates
    int hideLevel;      // outstanding hides; 0 = shown
    bool onSurface;     // inverted on the surface now
    int showCalls;      // ShowCaret and HideCaret calls that succeeded, since the caret was made
    int hideCalls;
};
CaretState QueryCaret();

// For BeginPaint and EndPaint: the caret leaves the surface of a window being painted.
void CaretSuspendForPaint(HWND window);
void CaretResumeAfterPaint(HWND window);
