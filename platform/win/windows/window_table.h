#pragma once
// Internal state of the window model: the windows, the window classes, each thread's queue of
// posted messages and input, the timers, focus and capture. One mutex guards all of it; it is
// never held while a window procedure runs. Who may do what on which thread: platform/THREADS.md.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "windows_model.h"

class WakeSignal;

namespace win_internal {

struct WindowClassRecord {
    std::string foldedName;
    WNDCLASSA info{};
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    std::thread::id thread;             // the owner: the thread that created it
    DWORD threadId = 0;                 // its GetCurrentThreadId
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
    uint64_t sequence;   // order of queuing within the thread's queue
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    HWND origin;         // the work mark of the code that posted it on this thread (work_marks.h)
};

// Input a backend saw at a top-level window, delivered by the owner thread's pump.
struct QueuedInput {
    uint64_t sequence;
    HWND topLevel;
    std::function<void()> deliver;
};

// What waits for one thread's pump.
struct ThreadQueue {
    std::deque<QueuedInput> input;
    std::deque<PostedMessage> messages;
    uint64_t lastSequence = 0;
    WakeSignal* signal = nullptr;   // raised when something is queued for the thread
    size_t Size() const { return input.size() + messages.size(); }
    void Wake() const;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    DWORD interval;   // milliseconds
    DWORD due;        // reading of the UI clock (GetTickCount), compared with wrap-around
    TIMERPROC procedure;
    std::thread::id thread;   // the window's owner, or the thread that set a timer without one
};

class WindowTable {
public:
    static WindowTable& Instance();

    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<Window>> windows;   // by handle value: creation order
    std::vector<std::shared_ptr<WindowClassRecord>> classes;
    std::map<std::thread::id, ThreadQueue> queues;
    std::vector<Timer> timers;
    HWND focus = nullptr;
    HWND capture = nullptr;

    // All of these expect the mutex to be held.
    Window* Find(HWND handle);
    HWND NewWindowHandle();
    UINT_PTR NewTimerId();
    std::vector<HWND> TopLevelWindows();
    std::shared_ptr<WindowClassRecord> FindClass(const std::string& foldedName);
    // Drops what waits in any thread's queue for a window.
    void DropQueuedFor(HWND handle);

private:
    uintptr_t nextHandle_ = 0x10000;    // above HWND_BROADCAST and the small sentinels
    UINT_PTR nextTimerId_ = 0x8000;     // ids for timers without a window
};

inline WindowTable& Table() { return WindowTable::Instance(); }

// Debug builds stop when a window is destroyed, moved, shown, reparented, painted or pumped off
// the thread that owns it. Expects the mutex held.
void AssertOwnerLocked(const Window& window);
// The same, taking the mutex; no effect for a handle that is not a window.
void AssertOwner(HWND handle);
// Whether this thread owns the window (false for a handle that is not a window).
bool OwnedByThisThread(HWND handle);

// Procedure of a window, or null when the handle is not a live window.
WNDPROC ProcedureOf(HWND handle);

// Calls the window's procedure on this thread; 0 when the handle is not a window. The model's
// own notifications (creation, destruction, focus, geometry) go this way.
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

// The area a child window (leaving) left, in its parent's client coordinates, paints anew in the
// parent and in the shown siblings there. Takes the mutex.
void InvalidateUncovered(HWND parent, HWND leaving, const RECT& area);
// The shown children of parent under area (its client coordinates), all but skip, paint anew
// there with their descendants. Takes the mutex.
void InvalidateChildrenUnder(HWND parent, const RECT& area, HWND skip);

// Windows-1251 lower case of a name, for the case-blind comparisons of Win32.
std::string FoldName(const char* name);

}  // namespace win_internal
