#pragma once
// Input delivery: turns what a display backend saw at a top-level window (the pointer at a
// point of its client area, a button, the wheel, a key, a drop of files) into the window
// messages Win32 sends, to the window Win32 would send them to.
//  - Pointer messages go to the capture window, else to the deepest visible, enabled child
//    under the point, in that window's client coordinates. wParam holds the MK_ flags of the
//    buttons held at that moment (a press includes its button, a release no longer does) and
//    of Shift and Ctrl from the key state.
//  - A second press of the same button on the same window within kDoubleClickMs of the first,
//    by the time the presses happened (the display's clock, as the backend gives it, else the
//    UI clock when delivered), and kDoubleClickSlop pixels of it becomes the double-click
//    message: a user's double click stays one however late the window gets to it.
//  - CM_MOUSELEAVE reaches the window the pointer left before anything reaches the next one.
//    While a window holds the capture it counts as the window under the pointer.
//  - The wheel goes to the focus window when it lies in this top-level window, else to the
//    window under the pointer; delta 120 a notch, lParam in screen coordinates.
//  - Keys go to the focus window (the top-level window when the focus is elsewhere): the key
//    state is recorded first, then WM_KEYDOWN, one WM_CHAR per Windows-1251 byte, and later
//    WM_KEYUP.
//  - A disabled top-level window (one whose modal window runs) takes nothing: no pointer
//    message, wheel, key or drop reaches it or anything in it; the key state is still recorded.
//
// Threads: the Deliver calls run on the thread that owns topLevel (platform/THREADS.md). A
// backend reading input elsewhere than inside that thread's pump hands each delivery to the
// pump through QueueInputDelivery.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/windows/windows_model.h"

enum class PointerButton { Left, Right, Middle };

constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;   // pixels either way: a 4 x 4 square around the first press
constexpr int kWheelDelta = 120;      // WHEEL_DELTA: one notch

// The deepest visible, enabled window under a point of topLevel's client area (topLevel itself
// when no child is there), or null when topLevel is hidden, disabled or not under the point.
// local receives the point in that window's client coordinates.
HWND WindowUnderPoint(HWND topLevel, POINT client, POINT* local);

void DeliverPointerMove(HWND topLevel, POINT client);
void DeliverPointerButton(HWND topLevel, POINT client, PointerButton button, bool down);
// The same for a button the display saw at `time` (milliseconds of its own clock).
void DeliverPointerButton(HWND topLevel, POINT client, PointerButton button, bool down, DWORD time);
// notches > 0 turns the wheel away from the user.
void DeliverPointerWheel(HWND topLevel, POINT client, int notches);
// The pointer left topLevel (no effect while a window holds the capture).
void DeliverPointerLeave(HWND topLevel);
// A key pressed with the Windows-1251 text it types (empty for none), and released.
void DeliverKeyDown(HWND topLevel, int virtualKey, const std::string& text);
void DeliverKeyUp(HWND topLevel, int virtualKey);
// The keyboard went to another window: no key is held any more, and each key that was gets
// its WM_KEYUP (a left or right Shift, Ctrl or Alt as the generic key), as if released here.
void DeliverKeyboardLost(HWND topLevel);
// Text typed without a key of its own (a character an input method composed): one WM_CHAR per
// Windows-1251 byte.
void DeliverCharacters(HWND topLevel, const std::string& text);
// Files dropped at a point: WM_DROPFILES to the deepest window there that accepts files
// (DragAcceptFiles), or its nearest ancestor that does. False when none does.
bool DeliverFileDrop(HWND topLevel, POINT client, const std::vector<std::string>& files);

// Queues a delivery (one of the calls above, with the key and pointer state it records) on the
// thread that owns topLevel: that thread's next pump runs it, after the input queued before and
// ahead of the posted messages; it is dropped when topLevel is destroyed first. False when
// topLevel is not a window or the owner's queue is full.
bool QueueInputDelivery(HWND topLevel, std::function<void()> delivery);

// Forgets held buttons, the last press and the window under the pointer (tests, and a backend
// whose window closes).
void ResetInputDelivery();
