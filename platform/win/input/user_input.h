#pragma once
// The pointer and the keyboard as the window system reports them: the pointer through the
// display backend, the held keys as of the input message being handled.
//
// Threads: the UI thread only.
#include "platform/win/system/win_types.h"

// Virtual-key codes the system uses.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F12 = 0x7B;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_3 = 0xC0;

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Win32's display counter: the pointer shows while it is 0 or more. Returns the new count.
int ShowCursor(BOOL show);
// Sets the pointer's shape over our windows; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);

// High bit set (the result is negative) while the key is held; the low bit toggles with each
// press. VK_SHIFT, VK_CONTROL and VK_MENU answer for either side.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

// For the input delivery of a backend: records a key press or release before its message is
// sent, so that GetKeyState answers as of that message. Side keys also set the generic one.
void RecordKeyTransition(int virtualKey, bool down);
// Releases every key (tests, and a backend losing the keyboard).
void ReleaseAllKeys();
