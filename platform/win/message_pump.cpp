// Posted messages, timers and the pump that runs them.
#include <algorithm>
#include <atomic>

#include "platform/win/display_backend.h"
#include "platform/win/window_table.h"
#include "platform/win/windows_model.h"

using win_internal::PaintableLocked;
using win_internal::PostedMessage;
using win_internal::ProcedureOf;
using win_internal::Timer;
using win_internal::Window;
using win_internal::WindowTable;

namespace {

// Posting fails beyond this many waiting messages, as Win32 limits a thread's queue, so that a
// host that never pumps cannot make the queue grow without bound.
constexpr size_t kQueueLimit = 10000;
// Shortest and longest timer intervals that Win32 accepts; others are clamped to them.
constexpr UINT kTimerMinimumMs = 10;
// An interval of at most half the 32-bit range keeps the signed difference in IsDue right: a
// longer one would look due at once.
constexpr UINT kTimerMaximumMs = 0x7FFFFFFF;

std::atomic<bool> pumpRunning{false};

// The caller holds table.mutex. A window in the middle of its destruction is still in the table
// but counts as gone.
bool IsLiveLocked(WindowTable& table, HWND handle) {
    Window* window = table.Find(handle);
    return window && !window->destroying;
}

int DispatchPosted(WindowTable& table) {
    std::deque<PostedMessage> batch;
    {
        std::lock_guard lock(table.mutex);
        // Taking the whole queue at once bounds the pass: what a procedure posts lands in the
        // emptied queue and waits for the next pump, so a message that reposts itself cannot keep
        // this loop running.
        batch.swap(table.queue);
    }
    int dispatched = 0;
    try {
        while (!batch.empty()) {
            const PostedMessage posted = batch.front();
            // Removed before the call, so a message whose procedure throws is not run again.
            batch.pop_front();
            WNDPROC procedure = nullptr;
            {
                std::lock_guard lock(table.mutex);
                // Looked up for each message, because an earlier one may have destroyed the window
                // or changed its procedure. The lock ends before the call, so window code runs
                // without it.
                if (IsLiveLocked(table, posted.window)) procedure = table.Find(posted.window)->procedure;
            }
            if (!procedure) continue;   // the window went away after the message was posted
            procedure(posted.window, posted.message, posted.wParam, posted.lParam);
            ++dispatched;
        }
    } catch (...) {
        // What the failing message left undone waits for the next pump, still in order.
        std::lock_guard lock(table.mutex);
        // The remainder goes ahead of anything posted meanwhile. If A, B and C were taken and B
        // posts D and then throws, the queue becomes C, D.
        table.queue.insert(table.queue.begin(), batch.begin(), batch.end());
        throw;
    }
    return dispatched;
}

int DispatchPaints(WindowTable& table) {
    // Handles are gathered first because a paint procedure may create or destroy windows, which
    // would upset a walk over the table.
    std::vector<HWND> pending;
    {
        std::lock_guard lock(table.mutex);
        for (auto& [value, window] : table.windows)
            if (window->updatePending && !window->destroying && PaintableLocked(table, window.get()))
                pending.push_back(window->handle);
    }
    int dispatched = 0;
    for (HWND handle : pending) {
        // An earlier paint in this pass may have left this window with nothing to update.
        if (!GetUpdateRect(handle, nullptr, FALSE)) continue;
        if (WNDPROC procedure = ProcedureOf(handle)) {
            procedure(handle, WM_PAINT, 0, 0);
            ++dispatched;
        }
    }
    return dispatched;
}

// Whether a timer due at `due` has come, by the wrapping 32-bit clock.
bool IsDue(DWORD due, DWORD now) { return static_cast<int32_t>(now - due) >= 0; }

int DispatchTimers(WindowTable& table) {
    // One reading serves the whole pass: a timer rearmed below lies at least 10 ms after it, so it
    // cannot fire twice in one pump.
    const DWORD now = GetTickCount();
    std::vector<std::pair<HWND, UINT_PTR>> due;
    {
        std::lock_guard lock(table.mutex);
        for (const Timer& timer : table.timers)
            if (IsDue(timer.due, now)) due.emplace_back(timer.window, timer.id);
    }
    int dispatched = 0;
    for (const auto& [window, id] : due) {
        TIMERPROC timerProcedure = nullptr;
        WNDPROC windowProcedure = nullptr;
        {
            std::lock_guard lock(table.mutex);
            auto timer = std::find_if(table.timers.begin(), table.timers.end(), [&](const Timer& t) {
                return t.window == window && t.id == id && IsDue(t.due, now);
            });
            if (timer == table.timers.end()) continue;   // killed or reset by an earlier dispatch
            // Rearmed before its procedure runs, so that a procedure which kills or resets its own
            // timer has the last word. A 100 ms timer due at 1000 and pumped at 1350 fires once
            // and is next due at 1450.
            timer->due = now + timer->interval;           // missed periods are not caught up
            timerProcedure = timer->procedure;
            // A timer procedure takes precedence; the window's own procedure gets WM_TIMER only
            // without one.
            if (!timerProcedure && IsLiveLocked(table, window)) windowProcedure = table.Find(window)->procedure;
        }
        if (timerProcedure) timerProcedure(window, WM_TIMER, id, GetTickCount());
        else if (windowProcedure) windowProcedure(window, WM_TIMER, id, 0);
        else continue;
        ++dispatched;
    }
    return dispatched;
}

}  // namespace

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    if (handle == HWND_BROADCAST) {
        const std::vector<HWND> targets = table.TopLevelWindows();
        // A broadcast is queued for every target or for none: with 9998 messages waiting, two
        // targets still fit and three fail.
        if (table.queue.size() + targets.size() > kQueueLimit) return FALSE;
        for (HWND target : targets) table.queue.push_back(PostedMessage{target, message, wParam, lParam});
        return TRUE;
    }
    if (!IsLiveLocked(table, handle) || table.queue.size() >= kQueueLimit) return FALSE;
    table.queue.push_back(PostedMessage{handle, message, wParam, lParam});
    return TRUE;
}

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    // A timer needs a live window, or a procedure when it has no window.
    if (handle ? !IsLiveLocked(table, handle) : procedure == nullptr) return 0;
    const DWORD interval = std::clamp(elapseMs, kTimerMinimumMs, kTimerMaximumMs);
    auto existing = std::find_if(table.timers.begin(), table.timers.end(),
                                 [&](const Timer& t) { return t.window == handle && t.id == id; });
    // Without a window, the given id counts only if it names an existing windowless timer, which
    // is then replaced; otherwise a new id is assigned.
    if (!handle && existing == table.timers.end()) id = table.NewTimerId();
    const Timer timer{handle, id, interval, GetTickCount() + interval, procedure};
    if (existing != table.timers.end()) *existing = timer;
    else table.timers.push_back(timer);
    // Since 0 means failure, a window's timer with id 0 reports 1, though it stays stored under 0
    // and KillTimer finds it by 0.
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND handle, UINT_PTR id) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    return std::erase_if(table.timers, [&](const Timer& t) { return t.window == handle && t.id == id; }) ? TRUE
                                                                                                        : FALSE;
}

DWORD GetTickCount() { return CurrentDisplayBackend().Milliseconds(); }

int PumpWindowMessages() {
    // A procedure that pumps again from inside a dispatch gets 0 here, so dispatches do not nest.
    if (pumpRunning.exchange(true)) return 0;
    struct Release {
        // Runs on an exception too; otherwise one throwing procedure would stop all later pumps.
        ~Release() { pumpRunning = false; }
    } release;
    WindowTable& table = WindowTable::Instance();
    // Posted messages go first, so the paints that follow show their effects. An exception skips
    // the remaining stages until the next pump.
    int dispatched = DispatchPosted(table);
    dispatched += DispatchPaints(table);
    dispatched += DispatchTimers(table);
    return dispatched;
}
