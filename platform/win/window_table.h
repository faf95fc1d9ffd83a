#pragma once
// Internal state of the window model: the windows, the window classes, the posted-message
// queue, the timers, focus and capture. One mutex guards all of it; it is never held while a
// window procedure runs.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/windows_model.h"

namespace win_internal {

struct WindowClassRecord {
    std::string foldedName;
    WNDCLASSA info{};
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClassRecord> windowClass;
    WNDPROC procedure = nullptr;
    std::string text;
    HWND parent = nullptr;              // set for child windows only
    HWND owner = nullptr;               // set for owned top-level windows only
    std::vector<HWND> children;         // z-order, topmost first
    RECT bounds{};                      // relative to the parent's client area, or the screen
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    RECT update{};                      // bounding rectangle of the pending update, client coords
    bool updatePending = false;
    bool erasePending = false;
    bool redrawOff = false;             // WM_SETREDRAW(FALSE): not painted; updates accumulate
    bool destroying = false;
};

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    DWORD interval;   // milliseconds
    DWORD due;        // reading of the UI clock (GetTickCount), compared with wrap-around
    TIMERPROC procedure;
};

class WindowTable {
public:
    static WindowTable& Instance();

    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<Window>> windows;   // by handle value: creation order
    std::vector<std::shared_ptr<WindowClassRecord>> classes;
    std::deque<PostedMessage> queue;
    std::vector<Timer> timers;
    HWND focus = nullptr;
    HWND capture = nullptr;

    // All of these expect the mutex to be held.
    Window* Find(HWND handle);
    HWND NewWindowHandle();
    UINT_PTR NewTimerId();
    std::vector<HWND> TopLevelWindows();
    std::shared_ptr<WindowClassRecord> FindClass(const std::string& foldedName);

private:
    uintptr_t nextHandle_ = 0x10000;    // above HWND_BROADCAST and the small sentinels
    UINT_PTR nextTimerId_ = 0x8000;     // ids for timers without a window
};

// Procedure of a window, or null when the handle is not a live window.
WNDPROC ProcedureOf(HWND handle);

// Calls the window's procedure on this thread; 0 when the handle is not a window.
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// Two signed 16-bit coordinates as the lParam of WM_MOVE, WM_SIZE and the mouse messages.
LPARAM PackPoint(LONG x, LONG y);

RECT ClientArea(const Window& window);

// Adds a rectangle (client coordinates, null: all of it) to the pending update. Expects the
// mutex held.
void InvalidateLocked(Window& window, const RECT* rect, bool erase);

// Whether the window may paint now: it and its ancestors are shown and none has its redraw
// switched off. Expects the mutex held.
bool PaintableLocked(WindowTable& table, const Window* window);

// Windows-1251 lower case of a name, for the case-blind comparisons of Win32.
std::string FoldName(const char* name);

}  // namespace win_internal
