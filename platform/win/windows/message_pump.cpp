// Posted messages, timers and the pump that runs them; the paint step.
#include "message_pump.h"

#include <algorithm>
#include <mutex>

#include "display_backend.h"
#include "platform/win/input/input_delivery.h"
#include "platform/win/system/wake_signal.h"
#include "queue_signal.h"
#include "window_table.h"
#include "windows_model.h"
#include "work_marks.h"

using win_internal::AssertOwnerLocked;
using win_internal::PostedMessage;
using win_internal::ProcedureOf;
using win_internal::QueuedInput;
using win_internal::ThreadQueue;
using win_internal::Timer;
using win_internal::Window;
using win_internal::WindowTable;

namespace {

// Posting fails beyond this many waiting messages in one thread's queue, as on Win32, so that a
// thread that never pumps cannot make its queue grow without bound.
constexpr size_t kQueueLimit = 10000;
// Shortest and longest timer intervals that Win32 accepts; others are clamped to them.
constexpr UINT kTimerMinimumMs = 10;
constexpr UINT kTimerMaximumMs = 0x7FFFFFFF;

bool IsLiveLocked(WindowTable& table, HWND handle) {
    Window* window = table.Find(handle);
    return window && !window->destroying;
}

std::thread::id OwnerLocked(WindowTable& table, HWND handle) { return table.Find(handle)->thread; }

// Queues on the owner of a live window; false when the owner's queue is full.
bool QueueMessageLocked(WindowTable& table, HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::thread::id owner = OwnerLocked(table, handle);
    ThreadQueue& queue = table.queues[owner];
    if (queue.Size() >= kQueueLimit) return false;
    // Work marks are the thread's own: a post from another thread carries none.
    const HWND origin = owner == std::this_thread::get_id() ? InnermostWorkMark() : nullptr;
    queue.messages.push_back(PostedMessage{++queue.lastSequence, handle, message, wParam, lParam, origin});
    queue.Wake();
    return true;
}

// Takes the front entry of deque when it was queued up to `last`.
template <class Entry>
bool TakeFront(std::deque<Entry>& entries, uint64_t last, Entry* taken) {
    if (entries.empty() || entries.front().sequence > last) return false;
    *taken = std::move(entries.front());
    entries.pop_front();
    return true;
}

// Runs, one at a time and in order, the input queued on this thread before the call. A nested
// pump (a modal loop run by a delivery) goes on from where this one stands.
int DispatchInput(WindowTable& table) {
    const std::thread::id self = std::this_thread::get_id();
    uint64_t last;
    {
        std::lock_guard lock(table.mutex);
        last = table.queues[self].lastSequence;
    }
    int dispatched = 0;
    for (;;) {
        QueuedInput input;
        {
            std::lock_guard lock(table.mutex);
            if (!TakeFront(table.queues[self].input, last, &input)) break;
            if (!IsLiveLocked(table, input.topLevel)) continue;
        }
        const WorkMark mark(input.topLevel);
        input.deliver();
        ++dispatched;
    }
    return dispatched;
}

// The same for the posted messages.
int DispatchPosted(WindowTable& table) {
    const std::thread::id self = std::this_thread::get_id();
    uint64_t last;
    {
        std::lock_guard lock(table.mutex);
        last = table.queues[self].lastSequence;
    }
    int dispatched = 0;
    for (;;) {
        PostedMessage posted;
        WNDPROC procedure = nullptr;
        {
            std::lock_guard lock(table.mutex);
            if (!TakeFront(table.queues[self].messages, last, &posted)) break;
            if (!IsLiveLocked(table, posted.window)) continue;   // went away after the post
            Window* window = table.Find(posted.window);
            AssertOwnerLocked(*window);
            procedure = window->procedure;
        }
        const WorkMark poster(posted.origin), mark(posted.window);
        procedure(posted.window, posted.message, posted.wParam, posted.lParam);
        ++dispatched;
    }
    return dispatched;
}

// The windows of this thread that may paint now, parents before their children: those with an
// update, and everything under them, whose update a parent's paint may raise (BeginPaint).
// Expects the mutex held.
void CollectPaintsLocked(WindowTable& table, Window& window, bool underUpdate, std::vector<HWND>& list) {
    if (window.thread != std::this_thread::get_id() || window.destroying || !(window.style & WS_VISIBLE) ||
        window.redrawOff)
        return;
    underUpdate = underUpdate || window.updatePending;
    if (underUpdate) list.push_back(window.handle);
    for (auto it = window.children.rbegin(); it != window.children.rend(); ++it)
        if (Window* child = table.Find(*it)) CollectPaintsLocked(table, *child, underUpdate, list);
}

int DispatchPaints(WindowTable& table) {
    std::vector<HWND> candidates;
    {
        std::lock_guard lock(table.mutex);
        for (auto& [value, window] : table.windows)
            if (!table.Find(window->parent))
                CollectPaintsLocked(table, *window, false, candidates);
    }
    int dispatched = 0;
    for (HWND handle : candidates) {
        if (!GetUpdateRect(handle, nullptr, FALSE)) continue;
        if (WNDPROC procedure = ProcedureOf(handle)) {
            const WorkMark mark(handle);
            procedure(handle, WM_PAINT, 0, 0);
            ++dispatched;
        }
    }
    return dispatched;
}

// The display backend's paint step, copied out under its lock before it runs.
std::mutex paintStepLock;
TPaintStep paintStep;

// Whether a timer due at `due` has come, by the wrapping 32-bit clock.
bool IsDue(DWORD due, DWORD now) { return static_cast<int32_t>(now - due) >= 0; }

int DispatchTimers(WindowTable& table) {
    const std::thread::id self = std::this_thread::get_id();
    const DWORD now = GetTickCount();
    std::vector<std::pair<HWND, UINT_PTR>> due;
    {
        std::lock_guard lock(table.mutex);
        for (const Timer& timer : table.timers)
            if (timer.thread == self && IsDue(timer.due, now)) due.emplace_back(timer.window, timer.id);
    }
    int dispatched = 0;
    for (const auto& [window, id] : due) {
        TIMERPROC timerProcedure = nullptr;
        WNDPROC windowProcedure = nullptr;
        {
            std::lock_guard lock(table.mutex);
            auto timer = std::find_if(table.timers.begin(), table.timers.end(), [&](const Timer& t) {
                return t.window == window && t.id == id && t.thread == self && IsDue(t.due, now);
            });
            if (timer == table.timers.end()) continue;   // killed or reset by an earlier dispatch
            timer->due = now + timer->interval;           // missed periods are not caught up
            timerProcedure = timer->procedure;
            if (!timerProcedure && IsLiveLocked(table, window)) windowProcedure = table.Find(window)->procedure;
        }
        const WorkMark mark(window);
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
    if (handle != HWND_BROADCAST)
        return IsLiveLocked(table, handle) && QueueMessageLocked(table, handle, message, wParam, lParam);
    bool all = true;
    for (HWND target : table.TopLevelWindows()) all = QueueMessageLocked(table, target, message, wParam, lParam) && all;
    return all;
}

bool QueueInputDelivery(HWND topLevel, std::function<void()> delivery) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    if (!IsLiveLocked(table, topLevel)) return false;
    ThreadQueue& queue = table.queues[OwnerLocked(table, topLevel)];
    if (queue.Size() >= kQueueLimit) return false;
    queue.input.push_back(QueuedInput{++queue.lastSequence, topLevel, std::move(delivery)});
    queue.Wake();
    return true;
}

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    if (handle ? !IsLiveLocked(table, handle) : procedure == nullptr) return 0;
    const DWORD interval = std::clamp(elapseMs, kTimerMinimumMs, kTimerMaximumMs);
    auto existing = std::find_if(table.timers.begin(), table.timers.end(),
                                 [&](const Timer& t) { return t.window == handle && t.id == id; });
    if (!handle && existing == table.timers.end()) id = table.NewTimerId();
    const std::thread::id owner = handle ? OwnerLocked(table, handle) : std::this_thread::get_id();
    const Timer timer{handle, id, interval, GetTickCount() + interval, procedure, owner};
    if (existing != table.timers.end()) *existing = timer;
    else table.timers.push_back(timer);
    if (auto queue = table.queues.find(owner); queue != table.queues.end()) queue->second.Wake();
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND handle, UINT_PTR id) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    return std::erase_if(table.timers, [&](const Timer& t) { return t.window == handle && t.id == id; }) ? TRUE
                                                                                                        : FALSE;
}

DWORD GetTickCount() { return CurrentDisplayBackend().Milliseconds(); }

void win_internal::ThreadQueue::Wake() const {
    if (signal) signal->Raise();
}

void SetQueueSignal(WakeSignal* signal) {
    WindowTable& table = WindowTable::Instance();
    std::lock_guard lock(table.mutex);
    table.queues[std::this_thread::get_id()].signal = signal;
}

DWORD NextTimerDelay() {
    WindowTable& table = WindowTable::Instance();
    const std::thread::id self = std::this_thread::get_id();
    const DWORD now = GetTickCount();
    DWORD delay = INFINITE;
    std::lock_guard lock(table.mutex);
    for (const Timer& timer : table.timers)
        if (timer.thread == self) delay = std::min<DWORD>(delay, IsDue(timer.due, now) ? 0 : timer.due - now);
    return delay;
}

int PumpWindowMessages() {
    WindowTable& table = WindowTable::Instance();
    int dispatched = DispatchInput(table);
    dispatched += DispatchPosted(table);
    dispatched += DispatchPaints(table);
    dispatched += DispatchTimers(table);
    return dispatched;
}

int PumpWindowPaints() { return DispatchPaints(WindowTable::Instance()); }

TPaintStep SetPaintStep(TPaintStep step) {
    const std::lock_guard<std::mutex> hold(paintStepLock);
    std::swap(paintStep, step);
    return step;
}

void RunPaintStep() {
    TPaintStep step;
    {
        const std::lock_guard<std::mutex> hold(paintStepLock);
        step = paintStep;
    }
    if (step) step();
}
