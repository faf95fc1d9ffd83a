#pragma once
// The in-process window model: windows are objects behind opaque HWND handles, each with a
// window procedure, a parent and children, bounds, visibility and an update rectangle.
//
// Threads (platform/THREADS.md): a window belongs to the thread that created it; only that
// thread destroys, moves, shows, reparents and paints it, and only its pump runs the window's
// posted messages, paints and timers. Any non-audio thread may post to it. The model's state
// is guarded by one mutex that is never held while a window procedure runs, so procedures may
// call back into the model freely.
//
// Handles are never reused within a process, so a stale handle is simply not a window.
//
// Drawing and the display backends plug in below this model later: a window's bounds,
// visibility, z-order of children and its update rectangle are all held here.
#include "platform/win/system/win_types.h"
#include "window_messages.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// lParam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF)))
#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<uintptr_t>(1)))

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_NOCOPYBITS = 0x0100;  // bits are never copied here: accepted, no effect
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Get/SetWindowLongPtrA fields.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// Window classes. Class names compare without regard to letter case (Windows-1251).
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// Creation sends WM_NCCREATE (0 aborts), WM_CREATE (-1 aborts), then WM_SIZE and WM_MOVE.
// With WS_CHILD the window is a child of parent; otherwise it is top-level and parent, when
// given, becomes its owner.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys owned windows first, then sends WM_DESTROY, destroys the children, sends
// WM_NCDESTROY; its timers, queued messages, focus and capture go with it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// Hierarchy.
HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND newParent);
HWND GetWindow(HWND window, UINT relation);
BOOL IsChild(HWND parent, HWND window);
// Top-level windows of this process by class and title (both without regard to case; null
// matches any).
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// The same among the direct children of parent (null: the top-level windows) in z-order,
// starting after childAfter (null: from the first); null when childAfter is not one of them.
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
// Calls procedure with each top-level window the thread made (GetCurrentThreadId) until it
// answers FALSE; FALSE then, or when the thread has none.
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM param);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM param);

// Text.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int bufferSize);
int GetWindowTextLengthA(HWND window);

// Geometry: a child's position is relative to its parent's client area; the client area is
// the whole window (there is no non-client frame).
// Bits are never copied: a shown window that moves or changes size is repainted with all its
// children, and so is what it covered of its parent and the siblings there (unless
// SWP_NOREDRAW).
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// Visibility: IsWindowVisible is true when the window and all its ancestors are shown. A window
// shown is repainted with all its children. A child hidden (ShowWindow, SWP_HIDEWINDOW) or
// destroyed while shown has what it covered of its parent and the siblings there repainted, as
// when it moves.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);

// Update rectangle (client coordinates). A null rect means the whole client area; a null
// window in InvalidateRect means every window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND window);

// Focus and mouse capture, process-wide.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// A disabled window (WS_DISABLED) takes no pointer input, and a disabled top-level window no
// keys either (input_delivery.h). Disabling releases a capture held by the window or anything
// in it; a change sends WM_ENABLE. Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Messages. HWND_BROADCAST reaches every top-level window of this process (not of others).
// SendMessageA calls the procedure at once on the owner thread; from another thread the owner's
// next pump runs it ahead of the posted messages while the sender waits for the result (0 when
// the window goes first, or when the owner does not pump within 5 seconds: the message is then
// dropped). PostMessageA queues on the owner thread; false when
// the window is gone or the owner's queue is full.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same name always gives the same id, process-wide, from 0xC000; names compare without
// regard to case. Returns 0 for an empty name or when the range is used up.
UINT RegisterWindowMessageA(LPCSTR name);

// Timers: a window's timer is identified by (window, id) and sends WM_TIMER, or calls the
// TIMERPROC when one is given, from the window owner's pump; a timer without a window needs a
// TIMERPROC, gets a new id and fires from the pump of the thread that set it.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
// Milliseconds of the UI clock, the display backend's (wraps after 49.7 days).
DWORD GetTickCount();

// Serves the calling thread's windows: the input queued before the call (input_delivery.h),
// then the messages posted before that point in the order they were posted, then WM_PAINT for
// visible windows with a pending update, parents before their children (a child a parent's
// paint covered paints after it in the same pump), then the timers that are due. Messages
// posted during the pump wait for the next one. A pump may nest (a modal loop run from a
// message): the inner one goes on with what the outer one has not reached yet. Pumps on other
// threads run at the same time for their own windows. Returns the number of inputs, messages,
// paints and timers dispatched. Never called on the audio thread.
int PumpWindowMessages();
