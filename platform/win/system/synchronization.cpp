/*
 * Builds critical sections on heap-allocated recursive mutexes, and events on a mutex with a
 * condition variable. An event handle is a number looked up in one process-wide table, not a
 * pointer, so a closed or unknown handle is reported instead of followed. Signalling and waiting
 * take a shared pointer out of the table and then work under the event's own mutex, so a long wait
 * does not hold up calls on other handles.
 */
#include "synchronization.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

std::recursive_mutex& LockOf(LPCRITICAL_SECTION section) { return *static_cast<std::recursive_mutex*>(section->lock); }

// The mutex guards signalled. manualReset is set before the event enters the table and does not
// change afterwards, which is why Signal may read it without the lock.
struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset = false;
    bool signalled = false;
};

class EventTable {
public:
    static EventTable& Instance() {
        static EventTable table;
        return table;
    }

    HANDLE Add(std::shared_ptr<Event> event) {
        std::lock_guard lock(mutex_);
        // Handles run 0x1000, 0x1004 and so on, and a removed number is not handed out again, so a
        // stale handle does not come to name a newer event.
        const uintptr_t handle = next_;
        next_ += kHandleStep;
        events_.emplace(handle, std::move(event));
        return reinterpret_cast<HANDLE>(handle);
    }

    // The returned copy keeps the event alive even if its handle is closed while a thread waits on
    // it.
    std::shared_ptr<Event> Find(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto it = events_.find(reinterpret_cast<uintptr_t>(handle));
        return it == events_.end() ? nullptr : it->second;
    }

    bool Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        return events_.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
    }

private:
    static constexpr uintptr_t kHandleStep = 4;   // kernel handles are multiples of four
    std::mutex mutex_;
    std::unordered_map<uintptr_t, std::shared_ptr<Event>> events_;
    uintptr_t next_ = 0x1000;
};

BOOL Signal(HANDLE handle, bool signalled) {
    std::shared_ptr<Event> event = EventTable::Instance().Find(handle);
    if (!event) return FALSE;
    {
        // Changing the flag under the mutex keeps a waiter from missing it between its test of the
        // flag and its sleep.
        std::lock_guard lock(event->mutex);
        event->signalled = signalled;
    }
    if (signalled) {
        if (event->manualReset) event->changed.notify_all();
        else event->changed.notify_one();
    }
    return TRUE;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->lock = new std::recursive_mutex; }

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).lock(); }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).unlock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return LockOf(section).try_lock() ? TRUE : FALSE; }

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name && *name) return nullptr;
    auto event = std::make_shared<Event>();
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return EventTable::Instance().Add(std::move(event));
}

BOOL SetEvent(HANDLE event) { return Signal(event, true); }
BOOL ResetEvent(HANDLE event) { return Signal(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    std::shared_ptr<Event> event = EventTable::Instance().Find(handle);
    if (!event) return WAIT_FAILED;
    std::unique_lock lock(event->mutex);
    auto isSignalled = [&] { return event->signalled; };
    // The predicate is tested before sleeping and after each wake-up, so an event already set
    // returns at once and a spurious wake-up does not count. A timeout of 0 only tests the flag.
    if (timeoutMs == INFINITE) event->changed.wait(lock, isSignalled);
    else if (!event->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSignalled)) return WAIT_TIMEOUT;
    // The lock is still held here, so two waiters cannot both take one signal of an auto-reset
    // event.
    if (!event->manualReset) event->signalled = false;
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle) { return EventTable::Instance().Remove(handle) ? TRUE : FALSE; }

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }
